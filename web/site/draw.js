// The page's drawing: Canvas 2D calls as the C++ app's CanvasWindow makes
// them (through web/glue/library_tockwise.js), on the screen's canvas or on
// one of the small canvases laid over it. The app decides what is painted
// where; this file only paints. Positions are canvas pixels throughout.
"use strict";

// `canvas`: the screen's canvas, sized by resize(). Returns null when the
// browser's canvas lacks what the app draws with.
function tockwiseDraw(canvas) {
  const main = canvas.getContext("2d");
  if (!main || !main.roundRect) return null;
  let ctx = main;
  let dpr = 1;
  const fontMetrics = {};
  const pictures = new Map();

  // A layer shows the canvas pixels (x, y, w, h): a canvas placed over
  // them, drawn on in canvas pixels (its context's base transform moves
  // them), taking no touches. Its edges lie on whole CSS pixels that are
  // whole device pixels too, so the compositor puts it down pixel for pixel
  // (placed between pixels it is resampled, and the figures blur); the
  // margin this adds around the box stays transparent.
  const layers = [];
  function layerCanvas(n) {
    if (!layers[n]) {
      const c = document.createElement("canvas");
      c.setAttribute("aria-hidden", "true");
      c.style.cssText = "position: fixed; display: none; pointer-events: none; margin: 0; padding: 0; border: 0;";
      (layers[n - 1] ? layers[n - 1].canvas : canvas).after(c);
      // Drawn through an OffscreenCanvas where there is one: its frames go
      // to the display compositor directly, so a tick that changes only a
      // layer wakes neither the page's compositor nor the screen's canvas
      // (which a changed sibling canvas made the page copy out again each
      // second: half the renderer's time with a clock running).
      const surface = c.transferControlToOffscreen ? c.transferControlToOffscreen() : c;
      layers[n] = { canvas: c, surface, ctx: surface.getContext("2d"), x: 0, y: 0, w: 0, h: 0, box: null };
    }
    return layers[n];
  }
  // The fewest CSS pixels that are a whole number of device pixels.
  function gridCss() {
    for (let k = 1; k <= 16; k++) if (Math.abs(k * dpr - Math.round(k * dpr)) < 1e-6) return k;
    return 1;
  }
  function place(l) {
    if (!l.box) return;
    const k = gridCss(), step = k * dpr;
    const [x, y, w, h] = l.box;
    const left = Math.floor(x / step), top = Math.floor(y / step);
    const right = Math.ceil((x + w) / step), bottom = Math.ceil((y + h) / step);
    l.x = Math.round(left * step);
    l.y = Math.round(top * step);
    l.w = Math.round(right * step) - l.x;
    l.h = Math.round(bottom * step) - l.y;
    if (l.surface.width !== l.w || l.surface.height !== l.h) {
      l.surface.width = l.w;
      l.surface.height = l.h;
    } else {
      l.ctx.setTransform(1, 0, 0, 1, 0, 0);
      l.ctx.clearRect(0, 0, l.w, l.h);
    }
    const s = l.canvas.style;
    s.left = left * k + "px";
    s.top = top * k + "px";
    s.width = (right - left) * k + "px";
    s.height = (bottom - top) * k + "px";
  }

  function font(px, bold) { return (bold ? "bold " : "") + px + "px TockwiseSans"; }
  function colour(rgba, opacity) {
    const a = ((rgba & 0xff) / 255) * Math.max(0, Math.min(1, opacity));
    return "rgba(" + (rgba >>> 24) + "," + ((rgba >>> 16) & 0xff) + "," + ((rgba >>> 8) & 0xff) + "," + a + ")";
  }
  function ascent(px, bold) {
    const key = font(px, bold);
    if (!(key in fontMetrics)) {
      main.font = key;
      fontMetrics[key] = main.measureText("Hg").fontBoundingBoxAscent;
    }
    return fontMetrics[key];
  }

  const host = {
    measureText(text, px, bold) {
      main.font = font(px, bold);
      const m = main.measureText(text);
      return [Math.ceil(m.width), Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent)];
    },
    layer(n, x, y, w, h) {
      const l = layerCanvas(n);
      if (!(w > 0 && h > 0)) {
        l.box = null;
        l.w = l.h = 0;
        l.canvas.style.display = "none";
        return;
      }
      l.box = [x, y, w, h];
      place(l);
      l.canvas.style.display = "block";
    },
    target(n) {
      if (n < 0) {
        ctx = main;
        return;
      }
      const l = layerCanvas(n);
      ctx = l.ctx;
      ctx.setTransform(1, 0, 0, 1, -l.x, -l.y);
    },
    clip(x, y, w, h) {
      ctx.save();
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
    },
    unclip() { ctx.restore(); },
    fillRect(x, y, w, h, rgba, opacity) {
      ctx.fillStyle = colour(rgba, opacity);
      ctx.fillRect(x, y, w, h);
    },
    fillRoundRect(x, y, w, h, r, rgba, opacity) {
      ctx.fillStyle = colour(rgba, opacity);
      ctx.beginPath();
      ctx.roundRect(x, y, w, h, r);
      ctx.fill();
    },
    drawText(text, px, bold, x, y, w, h, rgba, opacity, turned) {
      ctx.font = font(px, bold);
      ctx.fillStyle = colour(rgba, opacity);
      ctx.textBaseline = "alphabetic";
      const up = ascent(px, bold);
      if (turned) {
        ctx.save();
        ctx.translate(x + w / 2, y + h / 2);
        ctx.rotate(Math.PI);
        ctx.fillText(text, -w / 2, -h / 2 + up);
        ctx.restore();
      } else {
        ctx.fillText(text, x, y + up);
      }
    },
    hasPicture(key) { return pictures.has(key); },
    putPicture(key, argb, w, h) {
      const image = new ImageData(w, h);
      const d = image.data;
      for (let i = 0; i < w * h; i++) {
        const p = argb[i];
        d[4 * i] = (p >>> 16) & 0xff;
        d[4 * i + 1] = (p >>> 8) & 0xff;
        d[4 * i + 2] = p & 0xff;
        d[4 * i + 3] = p >>> 24;
      }
      const c = document.createElement("canvas");
      c.width = w;
      c.height = h;
      c.getContext("2d").putImageData(image, 0, 0);
      if (pictures.size > 256) pictures.clear();
      pictures.set(key, c);
    },
    drawPicture(key, x, y, w, h, opacity, turned) {
      const c = pictures.get(key);
      if (!c) return;
      ctx.save();
      ctx.globalAlpha = Math.max(0, Math.min(1, opacity));
      if (turned) {
        ctx.translate(x + w / 2, y + h / 2);
        ctx.rotate(Math.PI);
        ctx.drawImage(c, -w / 2, -h / 2, w, h);
      } else {
        ctx.drawImage(c, x, y, w, h);
      }
      ctx.restore();
    },
    fillPolygon(xy, rgba, opacity) {
      ctx.fillStyle = colour(rgba, opacity);
      ctx.beginPath();
      ctx.moveTo(xy[0], xy[1]);
      for (let i = 2; i < xy.length; i += 2) ctx.lineTo(xy[i], xy[i + 1]);
      ctx.closePath();
      ctx.fill();
    },
    // What the screen shows: the canvas with its layers over it.
    capture(w, h, out) {
      try {
        const d = screenPixels(w, h);
        for (let i = 0, j = 0; i < w * h; i++, j += 3) {
          out[j] = d[4 * i];
          out[j + 1] = d[4 * i + 1];
          out[j + 2] = d[4 * i + 2];
        }
        return true;
      } catch (e) {
        return false;
      }
    },
  };

  // RGBA of the screen's (0, 0, w, h): the canvas, each shown layer over it.
  function screenPixels(w, h) {
    const image = main.getImageData(0, 0, w, h);
    for (const l of layers) {
      if (!l || !l.box) continue;
      const part = l.ctx.getImageData(0, 0, l.w, l.h).data;
      const [bx, by, bw, bh] = l.box;
      for (let y = Math.max(0, by); y < Math.min(h, by + bh); y++)
        for (let x = Math.max(0, bx); x < Math.min(w, bx + bw); x++) {
          const from = 4 * ((y - l.y) * l.w + x - l.x), to = 4 * (y * w + x);
          for (let k = 0; k < 4; k++) image.data[to + k] = part[from + k];
        }
    }
    return image.data;
  }

  return {
    host,
    font,
    screenPixels,
    // The canvas's size for the window's; the app places the layers again.
    resize() {
      dpr = window.devicePixelRatio || 1;
      const w = Math.max(1, Math.round(window.innerWidth * dpr));
      const h = Math.max(1, Math.round(window.innerHeight * dpr));
      canvas.width = w;
      canvas.height = h;
      // Drawn at the size the page has now (a phone's 100vh is the viewport
      // with its bars hidden, so CSS alone would stretch the picture).
      canvas.style.width = window.innerWidth + "px";
      canvas.style.height = window.innerHeight + "px";
      for (let n = 0; n < layers.length; n++) if (layers[n]) host.layer(n, 0, 0, 0, 0);
      return [w, h];
    },
    dpr: () => dpr,
    // The shown layers' boxes, in canvas pixels.
    layers: () => layers.filter((l) => l && l.box).map((l) => ({ x: l.box[0], y: l.box[1], w: l.box[2], h: l.box[3] })),
  };
}

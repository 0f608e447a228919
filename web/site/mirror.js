// The accessibility mirror: real elements over the canvas, kept in step
// with the description the C++ app hands over after a frame that changed it
// (src/backends/web/accessibility_mirror.h): the controls a tap could reach
// with their labels, every text shown (the clocks among them), the polite
// live region's sentences (a flag, a low-time warning), and where the page's
// own controls may sit. Only what changed is written: a running clock
// changes one text a second, and rebuilding every element each time made
// the browser restyle and lay out the whole mirror. The elements take no
// touch (the canvas does); a screen reader's activation of a button is a
// tap on its control.
"use strict";

(function () {
  let root = null;  // #mirror, once the page has it
  let live = null;  // #announce, the polite live region
  let app = null;   // the module that described the scene
  const shown = new Map();  // "role:id" -> element, kept while the scene keeps it
  let order = [];
  let described = [];

  function elements() {
    if (root) return;
    root = document.getElementById("mirror");
    if (!root) {
      root = document.createElement("main");
      root.id = "mirror";
      document.body.append(root);
    }
    live = document.createElement("div");
    live.id = "announce";
    live.setAttribute("aria-live", "polite");
    live.setAttribute("role", "status");
    root.after(live);
  }

  function activate(id) {
    if (!app) return;
    app._tw_web_activate(id, Math.round(performance.now() * 1000));
  }

  function element(node) {
    const key = node.role + ":" + node.id;
    let el = shown.get(key);
    if (!el) {
      el = document.createElement(node.role === "text" ? "p" : "button");
      if (node.role !== "text") {
        el.type = "button";
        el.addEventListener("click", (e) => { e.preventDefault(); activate(node.id); });
      }
      shown.set(key, el);
    }
    return [key, el];
  }

  function update(json, module) {
    elements();
    if (module) app = module;
    const scene = JSON.parse(json);
    described = scene.nodes;
    // A sentence said again (a second game's flag) is written anew, so it is read again.
    if (scene.announce) {
      if (live.textContent === scene.announce) live.textContent = "";
      live.textContent = scene.announce;
    }
    const dpr = window.devicePixelRatio || 1;
    const keep = new Set();
    const now = [];
    for (const node of scene.nodes) {
      const [key, el] = element(node);
      keep.add(key);
      if (node.role === "text") {
        if (el.textContent !== node.label) el.textContent = node.label;
      } else {
        // A button's name is its aria-label alone: a player's button holds
        // a running clock, and a label attribute that no style reads
        // changes nothing the page lays out or paints, where its text
        // would make the browser lay out, paint and composite each second.
        if (el.getAttribute("aria-label") !== node.label) el.setAttribute("aria-label", node.label);
        if (node.disabled !== (el.getAttribute("aria-disabled") === "true")) {
          if (node.disabled) el.setAttribute("aria-disabled", "true");
          else el.removeAttribute("aria-disabled");
        }
      }
      const style = el.style;
      for (const [name, value] of [["left", node.x], ["top", node.y], ["width", node.w], ["height", node.h]]) {
        const px = value / dpr + "px";
        if (style[name] !== px) style[name] = px;
      }
      now.push(el);
    }
    for (const key of [...shown.keys()]) if (!keep.has(key)) shown.delete(key);
    // Reading order: top to bottom, then left to right, as the screen shows them.
    const top = new Map(now.map((el, i) => [el, scene.nodes[i]]));
    now.sort((a, b) => (top.get(a).y - top.get(b).y) || (top.get(a).x - top.get(b).x));
    if (now.length !== order.length || now.some((el, i) => el !== order[i])) {
      order = now;
      root.replaceChildren(...now);
    }
    if (window.tockwisePage) window.tockwisePage.place(scene.free, app);
  }

  window.tockwiseMirror = {
    update,
    nodes: () => described,
  };
})();

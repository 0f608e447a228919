// The accessibility mirror: real elements over the canvas, kept in step
// with the scene the C++ app describes after each frame (the controls a
// tap could reach with their labels, every text shown, the clocks among
// them), and a polite live region for a flag. The elements take no touch
// (the canvas does); a screen reader's activation of a button is handed
// to the app as a tap at its middle.
"use strict";

(function () {
  // The page may hold the tree already (tockwise.js keeps #mirror from its
  // own description); then only the live region is this file's.
  const pageMirror = document.getElementById("mirror");
  const root = pageMirror ? null : document.createElement("div");
  if (root) root.id = "mirror";
  const live = document.createElement("div");
  live.id = "announce";
  live.setAttribute("aria-live", "polite");
  live.setAttribute("role", "status");
  document.body.append(...(root ? [root, live] : [live]));
  const shown = new Map();  // object id -> element
  let described = [];
  let tapId = 1000;

  function tap(node) {
    const app = window.tockwise && window.tockwise.app;
    if (!app) return;
    const x = node.x + Math.floor(node.w / 2), y = node.y + Math.floor(node.h / 2);
    const t = Math.round(performance.now() * 1000);
    const id = tapId++;
    app._tw_web_pointer(0, id, x, y, t);
    app._tw_web_pointer(2, id, x, y, t);
    app._tw_web_wake();
  }

  function element(node) {
    const tag = node.role === "button" || node.role === "field" ? "button" : "span";
    let el = shown.get(node.id);
    if (!el || el.tagName.toLowerCase() !== tag) {
      if (el) el.remove();
      el = document.createElement(tag);
      if (tag === "button") {
        el.type = "button";
        el.addEventListener("click", (e) => { e.preventDefault(); tap(el.node); });
      }
      shown.set(node.id, el);
    }
    el.node = node;
    return el;
  }

  window.tockwiseMirror = {
    update(json) {
      const scene = JSON.parse(json);
      described = scene.nodes;
      if (scene.announce) live.textContent = scene.announce;
      if (!root) return;
      const dpr = window.devicePixelRatio || 1;
      const keep = new Set();
      const ordered = [];
      for (const node of scene.nodes) {
        const el = element(node);
        keep.add(node.id);
        if (el.textContent !== node.label) el.textContent = node.label;
        if (node.role === "field") el.setAttribute("aria-label", "Name: " + node.label);
        if (el.tagName === "BUTTON") el.disabled = node.disabled;
        const style = el.style;
        style.left = node.x / dpr + "px";
        style.top = node.y / dpr + "px";
        style.width = node.w / dpr + "px";
        style.height = node.h / dpr + "px";
        ordered.push(el);
      }
      for (const [id, el] of shown) if (!keep.has(id)) { el.remove(); shown.delete(id); }
      // Reading order: top to bottom, then left to right, as the screen shows them.
      ordered.sort((a, b) => (a.node.y - b.node.y) || (a.node.x - b.node.x));
      root.replaceChildren(...ordered);
    },
    nodes: () => described,
  };
})();

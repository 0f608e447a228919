// Serves a static folder on 127.0.0.1 and prints the address. Sends the
// cross-origin isolation headers (COOP/COEP), which give the page's event
// timestamps 5 µs steps instead of 100 µs, and asks for revalidation so a
// rebuilt site is seen at the next reload.
// node serve.js FOLDER [PORT]   (PORT 0 or none: any free port)
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const root = path.resolve(process.argv[2] || ".");
const port = Number(process.argv[3] || 0);
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm", ".woff2": "font/woff2", ".png": "image/png", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml",
};

const server = http.createServer((req, res) => {
  let file = decodeURIComponent(new URL(req.url, "http://x").pathname);
  if (file.endsWith("/")) file += "index.html";
  const full = path.join(root, path.normalize(file));
  if (!full.startsWith(root)) {
    res.writeHead(403).end();
    return;
  }
  fs.readFile(full, (err, data) => {
    if (err) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    const headers = {
      "Content-Type": types[path.extname(full)] || "application/octet-stream",
      "Cross-Origin-Opener-Policy": "same-origin",
      "Cross-Origin-Embedder-Policy": "require-corp",
      "Cache-Control": "no-cache",
    };
    // Compressed as any web host compresses (the wasm module and the
    // scripts to about half); fonts and pictures are compressed already.
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "") && !/^(font|image)\//.test(headers["Content-Type"])) {
      headers["Content-Encoding"] = "gzip";
      headers["Vary"] = "Accept-Encoding";
      data = require("zlib").gzipSync(data, { level: 9 });
    }
    res.writeHead(200, headers);
    res.end(data);
  });
});
server.listen(port, "127.0.0.1", () => {
  console.log("Tockwise is served at http://127.0.0.1:" + server.address().port + "/");
});

// Serves a static folder on 127.0.0.1 and prints the address. Sends the
// cross-origin isolation headers (COOP/COEP), which give the page's event
// timestamps 5 µs steps instead of 100 µs, and asks for revalidation (with
// an ETag) so a rebuilt site is seen at the next reload.
// node serve.js FOLDER [PORT]   (PORT 0 or none: any free port)
// With TOCKWISE_SERVE_LOG=1 it prints "sent PATH BYTES ENCODING" for each
// response (the benches count what a visit transfers).
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const root = path.resolve(process.argv[2] || ".");
const port = Number(process.argv[3] || 0);
const logSent = process.env.TOCKWISE_SERVE_LOG === "1";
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
    // Compressed as a static host compresses: the copy the build made
    // beside the file (precompress.js), brotli where the browser takes it,
    // else gzip; made here when there is none or the file is newer than it
    // (a file changed since the build). Fonts and pictures are compressed already.
    const accepts = req.headers["accept-encoding"] || "";
    const encoding = /^(font|image)\//.test(headers["Content-Type"]) ? null
      : /\bbr\b/.test(accepts) ? "br" : /\bgzip\b/.test(accepts) ? "gzip" : null;
    // A validator, as any static host sends: the service worker's copy of
    // the site, asked for past the HTTP cache, then costs a 304 for each
    // file the page has just fetched instead of the file again.
    const stat = fs.statSync(full);
    headers["ETag"] = `"${stat.size.toString(36)}-${Math.round(stat.mtimeMs).toString(36)}-${encoding || "identity"}"`;
    if (req.headers["if-none-match"] === headers["ETag"]) {
      res.writeHead(304, headers);
      res.end();
      if (logSent) console.log("sent " + file + " 0 not-modified");
      return;
    }
    if (encoding) {
      headers["Content-Encoding"] = encoding;
      headers["Vary"] = "Accept-Encoding";
      data = compressed(full, data, encoding);
    }
    res.writeHead(200, headers);
    res.end(data);
    if (logSent) console.log("sent " + file + " " + data.length + " " + (encoding || "identity"));
  });
});

function compressed(file, data, encoding) {
  const copy = file + (encoding === "br" ? ".br" : ".gz");
  try {
    if (fs.statSync(copy).mtimeMs >= fs.statSync(file).mtimeMs) return fs.readFileSync(copy);
  } catch (e) { /* no copy: made here */ }
  // Quality 5: brotli's best (11) takes over a second for the module.
  return encoding === "br" ? zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 5 } })
    : zlib.gzipSync(data, { level: 9 });
}
server.listen(port, "127.0.0.1", () => {
  console.log("Tockwise is served at http://127.0.0.1:" + server.address().port + "/");
});

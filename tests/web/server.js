// Serves a folder as static files on 127.0.0.1, as any static host would.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".json": "application/json", ".png": "image/png", ".data": "application/octet-stream",
  ".bin": "application/octet-stream",
};

// Resolves with the server once it listens; port 0 takes a free one.
function serve(root, port = 0) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(root, name.endsWith("/") ? name + "index.html" : name);
    if (!file.startsWith(path.resolve(root))) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {"Content-Type": types[path.extname(file)] || "application/octet-stream",
                               "Cache-Control": "no-cache"});
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

module.exports = {serve};

if (require.main === module) {
  const [root = ".", port = "8080"] = process.argv.slice(2);
  serve(path.resolve(root), Number(port)).then((server) => {
    console.log(`Varnok is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops it)`);
  });
}

// A static file server for the site, on localhost only: what `make web-serve` and the browser
// tests use. node serve.js DIR [PORT]   (PORT 0 or absent: any free port, printed)
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.dat': 'application/octet-stream',
  '.mod': 'application/octet-stream', '.png': 'image/png',
  '.ico': 'image/vnd.microsoft.icon', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

function serve(root, port) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(base, '.' + name);
    // Nothing outside the site.
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-cache' });
      res.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.js DIR [PORT]');
    process.exit(2);
  }
  serve(root, Number(port || 0)).then((server) => {
    console.log(`Murel Vorpa: http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
  }, (err) => {
    console.error(`cannot serve ${root}: ${err.message}`);
    process.exit(1);
  });
}

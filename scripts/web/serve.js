#!/usr/bin/env node
// Serves the browser build (a folder of static files) over HTTP.
//
//   scripts/web/serve.js DIR [--host ADDRESS] [--port N]
//
// localhost by default; --host 0.0.0.0 (or the machine's address) lets a
// phone on the same network open it. Files go out gzipped when the browser
// takes it, which is what a real host would do for the .wasm and .data.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.json': 'application/json',
};

function serve(root, host, port) {
  root = path.resolve(root);
  const gzipped = new Map();  // file -> [mtime, bytes]
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache' };
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      const mtime = fs.statSync(file).mtimeMs;
      const cached = gzipped.get(file);
      if (!cached || cached[0] !== mtime) gzipped.set(file, [mtime, zlib.gzipSync(body)]);
      body = gzipped.get(file)[1];
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && args[i + 1] ? args.splice(i, 2)[1] : fallback;
  };
  const host = option('--host', '127.0.0.1');
  const port = Number(option('--port', '8080'));
  const dir = args[0];
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve: no page in ${dir || '(no folder given)'}; run make web first`);
    process.exit(2);
  }
  serve(dir, host, port).then((server) => {
    const shown = host === '0.0.0.0' ? 'this machine\'s address' : host;
    console.log(`serve: http://${shown}:${server.address().port}/ (Ctrl-C stops)`);
  }, (e) => { console.error('serve: ' + e.message); process.exit(1); });
}

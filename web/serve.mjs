// A static file server for the built page, listening on the loopback address
// only: it answers GET and HEAD with files below one folder, nothing else.
//
//   node web/serve.mjs FOLDER [--port N]      (port 0 picks a free one)
//
// The tests import startServer to serve the page on a free port of their own.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const HOST = '127.0.0.1';
const DEFAULT_PORT = 8010;

// The browser compiles WebAssembly while it downloads only when the file
// comes as application/wasm.
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};

function fileFor(root, url) {
  const pathname = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  const file = path.normalize(path.join(root, pathname.endsWith('/') ? pathname + 'index.html' : pathname));
  // Nothing outside the folder is served, whatever the request says.
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

function answer(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  let file = null;
  try {
    file = fileFor(root, request.url);
  } catch {
    file = null;
  }
  fs.stat(file ?? '', (error, stat) => {
    if (file === null || error || !stat.isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
      'Content-Length': stat.size,
      'Cache-Control': 'no-store',
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    fs.createReadStream(file).pipe(response);
  });
}

// Resolves to { server, url } once the server listens.
export function startServer(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => answer(root, request, response));
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, HOST, () => {
      resolve({ server, url: `http://${HOST}:${server.address().port}/` });
    });
  });
}

async function main(args) {
  const folder = args[0];
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args[portAt + 1]) : DEFAULT_PORT;
  if (!folder || !fs.existsSync(path.join(folder, 'index.html')) || !Number.isInteger(port)) {
    console.error('usage: node web/serve.mjs FOLDER [--port N]   (FOLDER holds index.html)');
    process.exit(2);
  }
  const { url } = await startServer(folder, port);
  console.log(`Serving ${path.resolve(folder)} at ${url} (Ctrl-C stops)`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  await main(process.argv.slice(2));
}

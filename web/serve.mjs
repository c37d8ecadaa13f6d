// A static file server for the built page: it answers GET and HEAD with the
// files below one folder and nothing else, on the loopback address unless
// told otherwise. No request can stop it: whatever goes wrong while one
// request is answered ends as a 400 (a malformed request) or a 404 (nothing
// to serve) for that request alone.
//
//   node web/serve.mjs FOLDER [--port N] [--host ADDRESS]
//                                   (port 0 picks a free one; 8010 by default)
//
// The tests import startServer to serve the page on a free port of their own.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const DEFAULT_HOST = '127.0.0.1';
const DEFAULT_PORT = 8010;
// The site's own paths are short; a longer target is no file of it.
const MAX_TARGET_LENGTH = 2048;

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
// Images are compressed already; text and WebAssembly shrink to a third.
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.svg']);

// What the page needs and no more: its own scripts, styles and worker, the
// compiling of its WebAssembly ('wasm-unsafe-eval'; the module is built
// without dynamic execution, so no script is made from text), its fetch, and
// the empty data: icon.
const CONTENT_SECURITY_POLICY = [
  "default-src 'none'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "worker-src 'self'",
  "connect-src 'self'",
  "style-src 'self'",
  "img-src 'self' data:",
  "base-uri 'none'",
  "form-action 'none'",
  "frame-ancestors 'none'",
].join('; ');

// Sent with every answer, errors included. The two cross-origin headers
// make the page cross-origin isolated, which is what lets it share memory
// with its worker and so stop a search while it runs; the page loads nothing
// from elsewhere, so they cost it nothing.
const COMMON_HEADERS = {
  'X-Content-Type-Options': 'nosniff',
  'Content-Security-Policy': CONTENT_SECURITY_POLICY,
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

// Every load asks again, so a rebuilt page shows at once; an unchanged file
// costs only a 304.
const CACHE_CONTROL = 'no-cache';

const ENCODERS = {
  br: promisify(zlib.brotliCompress),
  gzip: promisify(zlib.gzip),
};
// The server's preference when the client takes several.
const ENCODING_ORDER = ['br', 'gzip'];

class Refusal extends Error {
  constructor(status) {
    super(http.STATUS_CODES[status]);
    this.status = status;
  }
}

// The site-relative path a request target names, decoded. Origin form
// (/index.html) and absolute form (http://host/index.html) are taken; a
// target that is neither, does not decode, or holds a NUL is a 400.
function targetPath(target) {
  if (target.length > MAX_TARGET_LENGTH) {
    throw new Refusal(400);
  }
  let url;
  try {
    if (target.startsWith('/')) {
      // Parsed as a path: "//name" is not a host here.
      url = new URL(`http://site${target}`);
    } else if (/^https?:\/\//i.test(target)) {
      url = new URL(target);
    } else {
      throw new Refusal(400);
    }
  } catch {
    throw new Refusal(400);
  }
  let decoded;
  try {
    decoded = decodeURIComponent(url.pathname);
  } catch {
    throw new Refusal(400);
  }
  if (decoded.includes('\0')) {
    throw new Refusal(400);
  }
  return decoded.endsWith('/') ? `${decoded}index.html` : decoded;
}

// The real file below the root that the path names, links resolved, or a
// 404: nothing outside the folder is served, whatever the request says.
async function fileFor(site, relative) {
  const joined = path.join(site.root, relative);
  const inside = (file, root) => file.startsWith(root + path.sep);
  if (!inside(joined, site.root)) {
    throw new Refusal(404);
  }
  let file;
  let stat;
  try {
    file = await fs.promises.realpath(joined);
    stat = await fs.promises.stat(file);
  } catch {
    throw new Refusal(404);
  }
  if (!inside(file, site.realRoot) || !stat.isFile()) {
    throw new Refusal(404);
  }
  return { file, stat };
}

// The first of the server's encodings that the Accept-Encoding header takes
// (q above 0, by name or by *), or null for the file as it is.
function chooseEncoding(header) {
  const taken = new Map();
  for (const part of (header ?? '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    taken.set(name, q ? Number(q[1]) > 0 : true);
  }
  return ENCODING_ORDER.find((name) => taken.get(name) ?? taken.get('*') ?? false) ?? null;
}

// The ETag names one version of one file in one encoding.
function entityTag(stat, encoding) {
  const version = `${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}`;
  return `"${version}${encoding ? `-${encoding}` : ''}"`;
}

// True when the client's copy is the current one: If-None-Match when sent
// (weak comparison, as a GET asks), else If-Modified-Since.
function isFresh(headers, tag, stat) {
  const noneMatch = headers['if-none-match'];
  if (noneMatch !== undefined) {
    const strip = (t) => t.trim().replace(/^W\//, '');
    return noneMatch.split(',').some((t) => t.trim() === '*' || strip(t) === tag);
  }
  const since = Date.parse(headers['if-modified-since'] ?? '');
  return Number.isFinite(since) && Math.floor(stat.mtimeMs / 1000) * 1000 <= since;
}

// The file's bytes in the encoding. Compressed bodies are kept, per file
// version, so each is made once.
async function bodyOf(site, file, tag, encoding) {
  if (!encoding) {
    return fs.promises.readFile(file);
  }
  const key = `${file}\0${tag}`;
  if (!site.compressed.has(key)) {
    site.compressed.set(key, fs.promises.readFile(file).then((bytes) => ENCODERS[encoding](bytes)));
  }
  try {
    return await site.compressed.get(key);
  } catch (error) {
    site.compressed.delete(key);
    throw error;
  }
}

// Answers one request. Steps:
//   1. only GET and HEAD; 2. the target's path, or a 400; 3. the file, or
//   a 404; 4. a 304 when the client's copy is current; 5. the file, in the
//   encoding the client prefers among those it takes.
async function answer(site, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { ...COMMON_HEADERS, Allow: 'GET, HEAD', 'Content-Length': 0 }).end();
    return;
  }
  const { file, stat } = await fileFor(site, targetPath(request.url));
  const extension = path.extname(file);
  const compressible = COMPRESSIBLE.has(extension);
  const encoding = compressible ? chooseEncoding(request.headers['accept-encoding']) : null;
  const tag = entityTag(stat, encoding);
  const headers = {
    ...COMMON_HEADERS,
    ETag: tag,
    'Last-Modified': stat.mtime.toUTCString(),
    'Cache-Control': CACHE_CONTROL,
    ...(compressible ? { Vary: 'Accept-Encoding' } : {}),
  };
  if (isFresh(request.headers, tag, stat)) {
    response.writeHead(304, headers).end();
    return;
  }
  let body;
  try {
    body = await bodyOf(site, file, tag, encoding);
  } catch {
    throw new Refusal(404);
  }
  response.writeHead(200, {
    ...headers,
    'Content-Type': TYPES[extension] ?? 'application/octet-stream',
    'Content-Length': body.length,
    ...(encoding ? { 'Content-Encoding': encoding } : {}),
  });
  response.end(request.method === 'HEAD' ? undefined : body);
}

// The end of a request that failed: its status, or a 404 for anything that
// went wrong on the way, and the connection lives on.
function refuse(response, error) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  const status = error instanceof Refusal ? error.status : 404;
  const text = `${http.STATUS_CODES[status]}\n`;
  response
    .writeHead(status, {
      ...COMMON_HEADERS,
      'Content-Type': 'text/plain; charset=utf-8',
      'Content-Length': Buffer.byteLength(text),
    })
    .end(text);
}

// A request that node's parser refuses (a bad request line or header, an
// unknown method, a head too long) gets a 400 and its connection is closed.
function refuseUnparsed(error, socket) {
  if (!socket.writable || error.code === 'ECONNRESET') {
    socket.destroy();
    return;
  }
  const head = 'HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n' +
    'X-Content-Type-Options: nosniff\r\n\r\n';
  socket.end(head, () => socket.destroy());
}

// Resolves to { server, url } once the server listens; rejects with the
// listen error (EADDRINUSE for a busy port).
export function startServer(folder, { port = 0, host = DEFAULT_HOST } = {}) {
  const root = path.resolve(folder);
  const site = { root, realRoot: fs.realpathSync(root), compressed: new Map() };
  const server = http.createServer((request, response) => {
    answer(site, request, response).catch((error) => refuse(response, error));
  });
  server.on('clientError', refuseUnparsed);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      const { address, port: bound } = server.address();
      const shown = address.includes(':') ? `[${address}]` : address;
      resolve({ server, url: `http://${shown}:${bound}/` });
    });
  });
}

const USAGE = 'usage: node web/serve.mjs FOLDER [--port N] [--host ADDRESS]   (FOLDER holds index.html)';

// FOLDER, --port and --host from the command line, or null when they are
// not understood.
function parseArguments(args) {
  const options = { folder: null, port: DEFAULT_PORT, host: DEFAULT_HOST };
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port' && i + 1 < args.length) {
      options.port = /^\d{1,5}$/.test(args[i + 1]) ? Number(args[++i]) : NaN;
    } else if (args[i] === '--host' && i + 1 < args.length) {
      options.host = args[++i];
    } else if (!args[i].startsWith('--') && options.folder === null) {
      options.folder = args[i];
    } else {
      return null;
    }
  }
  const portOk = Number.isInteger(options.port) && options.port <= 65535;
  const folderOk = options.folder !== null && fs.existsSync(path.join(options.folder, 'index.html'));
  return portOk && folderOk ? options : null;
}

// One line that says why the server cannot listen.
function listenFailure(error, { host, port }) {
  const where = `${host} port ${port}`;
  switch (error.code) {
    case 'EADDRINUSE':
      return `${where} is in use by another program: stop that one, or choose another port`;
    case 'EACCES':
      return `${where} needs privileges this user does not have: choose a port above 1023`;
    case 'EADDRNOTAVAIL':
    case 'ENOTFOUND':
      return `${host} is not an address of this machine`;
    default:
      return `cannot listen on ${where}: ${error.message}`;
  }
}

async function main(args) {
  const options = parseArguments(args);
  if (!options) {
    console.error(USAGE);
    process.exit(2);
  }
  try {
    const { url } = await startServer(options.folder, options);
    console.log(`Serving ${path.resolve(options.folder)} at ${url} (Ctrl-C stops)`);
  } catch (error) {
    console.error(`twoply web: ${listenFailure(error, options)}`);
    process.exit(1);
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  await main(process.argv.slice(2));
}

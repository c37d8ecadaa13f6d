// The answer to one request: reading its target (a bad one is a 400, not
// send's 403), the file it names within the folder (links followed only
// inside it), the encoding (compression.mjs), the headers of every answer
// (types, the security policy, the cross-origin isolation, the caching),
// and the file sent by `send`; a request that fails ends as its status or a
// 404, and the answers written straight to the socket where node's parser
// or the connection caps leave no response object.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import send from 'send';

import { chooseEncoding, compressedFile, entityTag } from './compression.mjs';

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

// The path of a file below a root as send reads one: a URL path, each
// segment encoded, since send decodes what it is given.
function sendPath(relative) {
  return `/${relative.split(path.sep).map(encodeURIComponent).join('/')}`;
}

// Answers one request. Steps:
//   1. only GET and HEAD; 2. the target's path, or a 400; 3. the file, or
//   a 404; 4. the encoding the client prefers among those it takes, or a
//   406; 5. send answers: a 304 when the client's copy is current, else the
//   file (or its compressed copy) with the headers set here.
export async function answer(site, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { ...COMMON_HEADERS, Allow: 'GET, HEAD', 'Content-Length': 0 }).end();
    return;
  }
  const { file, stat } = await fileFor(site, targetPath(request.url));
  const extension = path.extname(file);
  const compressible = COMPRESSIBLE.has(extension);
  const encoding = chooseEncoding(request.headers['accept-encoding'], compressible);
  if (encoding === undefined) {
    throw new Refusal(406);
  }
  const tag = entityTag(stat, encoding);
  let root = site.realRoot;
  let served = path.relative(site.realRoot, file);
  if (encoding) {
    try {
      served = await compressedFile(site, file, tag, encoding);
    } catch {
      throw new Refusal(404);
    }
    root = site.compressedFolder;
  }
  // send keeps the headers set before it: the tag is this encoding's, the
  // date the file's own, the type from the table above.
  const headers = {
    ...COMMON_HEADERS,
    ETag: tag,
    'Last-Modified': stat.mtime.toUTCString(),
    'Cache-Control': CACHE_CONTROL,
    'Content-Type': TYPES[extension] ?? 'application/octet-stream',
    ...(compressible ? { Vary: 'Accept-Encoding' } : {}),
    ...(encoding ? { 'Content-Encoding': encoding } : {}),
  };
  for (const [name, value] of Object.entries(headers)) {
    response.setHeader(name, value);
  }
  await new Promise((resolve, reject) => {
    send(request, sendPath(served), {
      root,
      acceptRanges: false,
      cacheControl: false,
      dotfiles: 'allow',
      etag: false,
      index: false,
      lastModified: false,
    })
      .on('error', (error) => reject(error.status === 412 ? new Refusal(412) : new Refusal(404)))
      .on('end', resolve)
      .pipe(response);
    response.once('close', resolve);
  });
}

// The end of a request that failed: its status, or a 404 for anything that
// went wrong on the way, and the connection lives on.
export function refuse(response, error) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  // The headers a file's answer had set before it failed are not this one's.
  for (const name of response.getHeaderNames()) {
    response.removeHeader(name);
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

// An answer written straight to the socket, where node's response object
// is not there (a request its parser refused, a CONNECT, a connection past
// the caps), with the headers every answer carries; the connection closes.
export function answerRaw(socket, status, extra = {}) {
  if (!socket.writable) {
    socket.destroy();
    return;
  }
  const headers = { ...COMMON_HEADERS, ...extra, Connection: 'close', 'Content-Length': 0 };
  const lines = Object.entries(headers).map(([name, value]) => `${name}: ${value}\r\n`);
  socket.end(`HTTP/1.1 ${status} ${http.STATUS_CODES[status]}\r\n${lines.join('')}\r\n`, () =>
    socket.destroy());
}

// A request that node's parser refuses (a bad request line or header, an
// unknown method, a head too long) gets a 400 and its connection is closed;
// one that took too long a 408.
export function refuseUnparsed(error, socket) {
  if (error.code === 'ECONNRESET') {
    socket.destroy();
    return;
  }
  answerRaw(socket, error.code === 'ERR_HTTP_REQUEST_TIMEOUT' ? 408 : 400);
}

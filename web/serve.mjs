// A static file server for the built page: it answers GET and HEAD with the
// files below one folder and nothing else, on the loopback address unless
// told otherwise. The files themselves go out through `send` (the static-file
// engine of Express's serve-static): streaming, Content-Length, HEAD and the
// 304 of a reload. Around it, this file keeps what that library does not do,
// or does otherwise than the page needs: reading the target (a bad one is a
// 400, not send's 403), following links only within the folder, choosing a
// compression by strict q-values (or a 406), a tag per encoding, the
// security headers on every answer, the caps on connections and the
// answers written past node's parser.
//
// No request can stop it: whatever goes wrong while one request is answered
// ends as a 400 (a malformed request) or a 404 (nothing to serve) for that
// request alone. No crowd of clients can shut others out: connections are
// capped in all and per client address, a new one takes the place of the
// oldest idle one, and idle or slow ones are closed.
//
//   node web/serve.mjs FOLDER [--port N] [--host ADDRESS]
//                                   (port 0 picks a free one; 8010 by default)
//
// The tests import startServer to serve the page on a free port of their own.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

import send from 'send';

const DEFAULT_HOST = '127.0.0.1';
const DEFAULT_PORT = 8010;
// The site's own paths are short; a longer target is no file of it.
const MAX_TARGET_LENGTH = 2048;

// A browser opens a handful of connections to a site; these leave room for
// many browsers and none for a flood. Past either cap a new connection
// closes the oldest one that is not in the middle of a request, or, when
// every one is, is answered 503 and closed.
const MAX_CONNECTIONS = 256;
const MAX_CONNECTIONS_PER_CLIENT = 64;
// How long a connection may stay silent (nothing sent either way), and how
// long a request's head, and the whole request, may take to arrive.
const IDLE_TIMEOUT_MS = 30000;
const HEADERS_TIMEOUT_MS = 10000;
const REQUEST_TIMEOUT_MS = 30000;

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

// A q-value as HTTP writes it: 0 to 1 with at most three decimals.
const Q_VALUE = /^(?:0(?:\.\d{0,3})?|1(?:\.0{0,3})?)$/;

// The codings the Accept-Encoding header names, each to whether it is taken
// (q above 0). An entry whose q-value or other parameter does not read is
// left out, as if not sent, so it never counts as taken.
function acceptedCodings(header) {
  const taken = new Map();
  for (const part of (header ?? '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';').map((p) => p.trim());
    if (!name) {
      continue;
    }
    let q = 1;
    let readable = true;
    for (const parameter of parameters) {
      const found = /^q=(.*)$/.exec(parameter);
      if (found && Q_VALUE.test(found[1])) {
        q = Number(found[1]);
      } else {
        readable = false;
      }
    }
    if (readable) {
      taken.set(name, q > 0);
    }
  }
  return taken;
}

// The first of the server's encodings that the header takes (by name or by
// *), null for the file as it is, or undefined when the header refuses even
// that (identity;q=0, or *;q=0 without naming identity).
function chooseEncoding(header, compressible) {
  const taken = acceptedCodings(header);
  const chosen = compressible
    ? ENCODING_ORDER.find((name) => taken.get(name) ?? taken.get('*') ?? false)
    : undefined;
  if (chosen) {
    return chosen;
  }
  const identity = taken.get('identity') ?? taken.get('*') ?? true;
  return identity ? null : undefined;
}

// The ETag names one version of one file in one encoding.
function entityTag(stat, encoding) {
  const version = `${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}`;
  return `"${version}${encoding ? `-${encoding}` : ''}"`;
}

// Compressed copies live in a private folder of the server's, one file per
// version and encoding, so each is made once and send serves it as it
// serves any file. The folders go when their server closes or the process
// exits.
const compressedFolders = new Set();
process.once('exit', () => {
  for (const folder of compressedFolders) {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

function removeCompressed(site) {
  if (site.compressedFolder) {
    fs.rmSync(site.compressedFolder, { recursive: true, force: true });
    compressedFolders.delete(site.compressedFolder);
    site.compressedFolder = null;
    site.compressed.clear();
  }
}

// The name, in the server's compressed folder, of the file's version in the
// encoding, made first when it is not there yet. The copy is written under
// another name and renamed, so no request meets it half written.
async function compressedFile(site, file, tag, encoding) {
  const key = `${file}\0${tag}`;
  if (!site.compressed.has(key)) {
    site.compressed.set(key, (async () => {
      if (!site.compressedFolder) {
        site.compressedFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'twoply-compressed-'));
        compressedFolders.add(site.compressedFolder);
      }
      const name = `${crypto.createHash('sha256').update(key).digest('hex').slice(0, 32)}.${encoding}`;
      const bytes = await ENCODERS[encoding](await fs.promises.readFile(file));
      const partial = path.join(site.compressedFolder, `${name}.partial`);
      await fs.promises.writeFile(partial, bytes);
      await fs.promises.rename(partial, path.join(site.compressedFolder, name));
      return name;
    })());
  }
  try {
    return await site.compressed.get(key);
  } catch (error) {
    site.compressed.delete(key);
    throw error;
  }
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
async function answer(site, request, response) {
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
function refuse(response, error) {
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
function answerRaw(socket, status, extra = {}) {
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
function refuseUnparsed(error, socket) {
  if (error.code === 'ECONNRESET') {
    socket.destroy();
    return;
  }
  answerRaw(socket, error.code === 'ERR_HTTP_REQUEST_TIMEOUT' ? 408 : 400);
}

// The open connections, oldest first, each with its client's address and
// how many of its requests are being answered (more than one when a client
// pipelines); enforces the caps as each new one comes.
class Connections {
  constructor({ total, perClient }) {
    this.total = total;
    this.perClient = perClient;
    this.open = new Map();  // socket -> { client, answering }
    this.byClient = new Map();  // address -> count
  }

  // Takes the new socket in, making room by closing the oldest idle one
  // where a cap is reached; false when no room can be made.
  admit(socket) {
    const client = socket.remoteAddress ?? '';
    const full = () => this.open.size >= this.total;
    const crowded = () => (this.byClient.get(client) ?? 0) >= this.perClient;
    if (crowded() && !this.closeOldestIdle((entry) => entry.client === client)) {
      return false;
    }
    if (full() && !this.closeOldestIdle(() => true)) {
      return false;
    }
    this.open.set(socket, { client, answering: 0 });
    this.byClient.set(client, (this.byClient.get(client) ?? 0) + 1);
    socket.once('close', () => this.forget(socket));
    return true;
  }

  closeOldestIdle(matches) {
    for (const [socket, entry] of this.open) {
      if (entry.answering === 0 && matches(entry)) {
        this.forget(socket);
        socket.destroy();
        return true;
      }
    }
    return false;
  }

  forget(socket) {
    const entry = this.open.get(socket);
    if (!entry) {
      return;
    }
    this.open.delete(socket);
    const left = this.byClient.get(entry.client) - 1;
    if (left > 0) {
      this.byClient.set(entry.client, left);
    } else {
      this.byClient.delete(entry.client);
    }
  }

  // A request of the socket is being answered until its response ends.
  track(request, response) {
    const entry = this.open.get(request.socket);
    if (!entry) {
      return;
    }
    entry.answering += 1;
    response.once('close', () => {
      entry.answering -= 1;
    });
  }
}

// Resolves to { server, url } once the server listens; rejects with the
// listen error (EADDRINUSE for a busy port). The limits are the constants
// above unless given (the tests give small ones).
export function startServer(folder, {
  port = 0,
  host = DEFAULT_HOST,
  maxConnections = MAX_CONNECTIONS,
  maxConnectionsPerClient = MAX_CONNECTIONS_PER_CLIENT,
  idleTimeoutMs = IDLE_TIMEOUT_MS,
  headersTimeoutMs = HEADERS_TIMEOUT_MS,
  requestTimeoutMs = REQUEST_TIMEOUT_MS,
} = {}) {
  const root = path.resolve(folder);
  const site = {
    root,
    realRoot: fs.realpathSync(root),
    compressed: new Map(),  // file and tag -> the promised name of its compressed copy
    compressedFolder: null,
  };
  const connections = new Connections({ total: maxConnections, perClient: maxConnectionsPerClient });
  const server = http.createServer({
    headersTimeout: headersTimeoutMs,
    requestTimeout: requestTimeoutMs,
    // How often node looks for requests past those two times.
    connectionsCheckingInterval: Math.min(1000, headersTimeoutMs),
  }, (request, response) => {
    connections.track(request, response);
    answer(site, request, response).catch((error) => refuse(response, error));
  });
  server.on('connection', (socket) => {
    if (!connections.admit(socket)) {
      answerRaw(socket, 503, { 'Retry-After': 1 });
      return;
    }
    socket.setTimeout(idleTimeoutMs, () => socket.destroy());
  });
  server.on('clientError', refuseUnparsed);
  server.on('close', () => removeCompressed(site));
  // CONNECT asks for a tunnel, which this server never opens.
  server.on('connect', (request, socket) => answerRaw(socket, 405, { Allow: 'GET, HEAD' }));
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
    // Exiting by way of process.exit lets the compressed copies go.
    for (const signal of ['SIGINT', 'SIGTERM']) {
      process.once(signal, () => process.exit(128 + os.constants.signals[signal]));
    }
  } catch (error) {
    console.error(`twoply web: ${listenFailure(error, options)}`);
    process.exit(1);
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  await main(process.argv.slice(2));
}

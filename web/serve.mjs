// A static file server for the built page: it answers GET and HEAD with the
// files below one folder and nothing else, on the loopback address unless
// told otherwise. The files themselves go out through `send` (the static-file
// engine of Express's serve-static): streaming, Content-Length, HEAD and the
// 304 of a reload. Around it, web/server/ keeps what that library does not
// do, or does otherwise than the page needs: answer.mjs reads the target (a
// bad one is a 400, not send's 403), follows links only within the folder
// and sets the security headers on every answer, compression.mjs chooses a
// compression by strict q-values (or a 406) with a tag per encoding, and
// connections.mjs caps the connections; answer.mjs also writes the answers
// past node's parser. This file listens and reads the command line.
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
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { answer, answerRaw, refuse, refuseUnparsed } from './server/answer.mjs';
import { removeCompressed } from './server/compression.mjs';
import {
  Connections,
  HEADERS_TIMEOUT_MS,
  IDLE_TIMEOUT_MS,
  MAX_CONNECTIONS,
  MAX_CONNECTIONS_PER_CLIENT,
  REQUEST_TIMEOUT_MS,
} from './server/connections.mjs';

const DEFAULT_HOST = '127.0.0.1';
const DEFAULT_PORT = 8010;

// Resolves to { server, url } once the server listens; rejects with the
// listen error (EADDRINUSE for a busy port). The limits are those of
// connections.mjs unless given (the tests give small ones).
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

// The page's server against malformed and hostile requests, sent over raw
// sockets where node's own client would refuse them: after each one the
// server must still serve the page. Then its headers, compression,
// validators and command line. The fixture is a small site of its own with
// a secret file beside it that no request may reach.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import zlib from 'node:zlib';

import { startServer } from '../serve.mjs';

const SERVE = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'serve.mjs');
const SECRET = 'secret-outside-the-site';
const INDEX = '<!doctype html><title>fixture</title><p>the page</p>\n';
// Long enough that compression pays.
const SCRIPT = `'use strict';\n${'console.log("a line of the script");\n'.repeat(200)}`;
const RAW_TIMEOUT_MS = 5000;

let folder;
let site;
let server;
let port;

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'twoply-serve-'));
  site = path.join(folder, 'site');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(folder, 'secret.txt'), SECRET);
  fs.writeFileSync(path.join(site, 'index.html'), INDEX);
  fs.writeFileSync(path.join(site, 'app.js'), SCRIPT);
  fs.writeFileSync(path.join(site, 'module.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  // A link inside the folder that points out of it.
  fs.symlinkSync(path.join(folder, 'secret.txt'), path.join(site, 'link.txt'));
  ({ server } = await startServer(site));
  port = server.address().port;
});

after(() => {
  server?.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

// Sends the bytes as they are and collects everything the server answers
// until it closes the connection (or the time runs out).
function raw(bytes) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    const done = () => resolve(Buffer.concat(chunks).toString('latin1'));
    socket.setTimeout(RAW_TIMEOUT_MS, () => socket.destroy());
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', done);
    socket.on('close', done);
    socket.write(bytes);
  });
}

// The status of a raw answer, or null when the server closed without one.
function statusOf(answer) {
  const found = /^HTTP\/1\.1 (\d{3})/.exec(answer);
  return found ? Number(found[1]) : null;
}

// A GET (or another method) through node's client, which sends no
// Accept-Encoding unless told.
function get(target, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: target, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on('error', reject);
    request.end();
  });
}

async function assertStillServes(after) {
  const { status, body } = await get('/');
  assert.equal(status, 200, `the server still serves / after ${after}`);
  assert.equal(body.toString(), INDEX);
}

const line = (requestLine, headers = 'Host: x\r\nConnection: close\r\n') => `${requestLine}\r\n${headers}\r\n`;

describe('the server survives any request', () => {
  // Each answer is a 400 or a 404 (405 for a method it does not serve), or a
  // closed connection; never the secret, never a crash.
  const cases = [
    ['an encoded NUL', line('GET /%00 HTTP/1.1'), [400]],
    ['an encoded NUL before an extension', line('GET /index.html%00.png HTTP/1.1'), [400]],
    ['an encoded NUL in a folder name', line('GET /sub%00/index.html HTTP/1.1'), [400]],
    ['a lone percent sign', line('GET /% HTTP/1.1'), [400]],
    ['a percent sign before non-hex digits', line('GET /%zz HTTP/1.1'), [400]],
    ['percent-encoding of invalid UTF-8', line('GET /%c3%28 HTTP/1.1'), [400]],
    ['a cut-off percent escape', line('GET /index.html%E0%A4%A HTTP/1.1'), [400]],
    ['an overlong path', line(`GET /${'a'.repeat(4000)} HTTP/1.1`), [400]],
    ['a path longer than any request head', line(`GET /${'a'.repeat(20000)} HTTP/1.1`), [400, null]],
    ['a plain traversal', line('GET /../secret.txt HTTP/1.1'), [404]],
    ['a traversal with encoded slashes', line('GET /..%2fsecret.txt HTTP/1.1'), [404]],
    ['a traversal with encoded dots', line('GET /%2e%2e/secret.txt HTTP/1.1'), [404]],
    ['a traversal fully encoded', line('GET /%2e%2e%2fsecret.txt HTTP/1.1'), [404]],
    ['a traversal from a folder', line('GET /sub/..%2f..%2fsecret.txt HTTP/1.1'), [404]],
    ['a traversal with a backslash', line('GET /..\\secret.txt HTTP/1.1'), [404]],
    ['a traversal with an encoded backslash', line('GET /..%5csecret.txt HTTP/1.1'), [404]],
    ['a doubly encoded traversal', line('GET /%252e%252e%252fsecret.txt HTTP/1.1'), [404]],
    ['a traversal in overlong UTF-8', line('GET /%c0%ae%c0%ae/secret.txt HTTP/1.1'), [400]],
    ['an absolute path as a host', line(`GET //${folder}/secret.txt HTTP/1.1`), [404]],
    ['a link that leads out of the folder', line('GET /link.txt HTTP/1.1'), [404]],
    ['a folder without index', line('GET /sub/ HTTP/1.1'), [404]],
    ['an absolute-form target with a traversal', line('GET http://x/../secret.txt HTTP/1.1'), [404]],
    ['an absolute-form target of another scheme', line('GET ftp://x/index.html HTTP/1.1'), [400]],
    ['an asterisk target', line('GET * HTTP/1.1'), [400]],
    ['a relative target', line('GET index.html HTTP/1.1'), [400]],
    ['DELETE', line('DELETE /index.html HTTP/1.1'), [405]],
    ['PUT with a body', 'PUT /index.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 5\r\n\r\nhello', [405]],
    ['OPTIONS *', line('OPTIONS * HTTP/1.1'), [405]],
    ['TRACE', line('TRACE / HTTP/1.1'), [405]],
    ['CONNECT', line('CONNECT 127.0.0.1:22 HTTP/1.1'), [405]],
    ['an unknown method', line('BREW /index.html HTTP/1.1'), [400]],
    ['a method in lower case', line('get /index.html HTTP/1.1'), [400]],
    ['a NUL byte in the request line', line('GET /\0 HTTP/1.1'), [400]],
    ['an unknown HTTP version', line('GET / HTTP/9.9'), [400]],
    ['a header without a colon', line('GET / HTTP/1.1', 'Host: x\r\nno colon here\r\n'), [400]],
    ['a header too long', line('GET / HTTP/1.1', `Host: x\r\nX-Long: ${'b'.repeat(20000)}\r\n`), [400, null]],
    ['a TLS greeting', Buffer.from([0x16, 0x03, 0x01, 0x00, 0xa5, 0x01, 0x00, 0x00, 0xa1, 0x03, 0x03]), [400, null]],
    ['an Upgrade request', line('GET / HTTP/1.1', 'Host: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n'), [200, null]],
    ['contradicting lengths', 'GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab', [400]],
  ];
  for (const [name, bytes, expected] of cases) {
    test(name, async () => {
      const answer = await raw(bytes);
      assert.ok(expected.includes(statusOf(answer)), `answered ${statusOf(answer)}, not one of ${expected}:\n${answer.slice(0, 200)}`);
      assert.ok(!answer.includes(SECRET), 'the secret stays secret');
      await assertStillServes(name);
    });
  }

  test('an absolute-form target names the path on this server', async () => {
    const answer = await raw(line('GET http://elsewhere.example/index.html HTTP/1.1'));
    assert.equal(statusOf(answer), 200);
    assert.ok(answer.endsWith(INDEX));
  });

  test('clients that leave mid-request or mid-answer', async () => {
    for (const bytes of ['GET /index.ht', line('GET /app.js HTTP/1.1')]) {
      await new Promise((resolve) => {
        const socket = net.connect(port, '127.0.0.1', () => {
          socket.write(bytes);
          socket.destroy();
          resolve();
        });
      });
    }
    // Many at once, each left right after asking.
    await Promise.all(
      Array.from({ length: 50 }, () => new Promise((resolve) => {
        const request = http.get({ host: '127.0.0.1', port, path: '/app.js', headers: { 'Accept-Encoding': 'br' } });
        request.on('error', resolve);
        request.on('response', () => {
          request.destroy();
          resolve();
        });
      })),
    );
    await assertStillServes('clients that left');
  });
});

describe('the server answers', () => {
  test('every answer carries nosniff, the content security policy and cross-origin isolation', async () => {
    for (const [target, method, status] of [['/', 'GET', 200], ['/nothing', 'GET', 404], ['/%zz', 'GET', 400], ['/', 'POST', 405]]) {
      const answer = await get(target, {}, method);
      assert.equal(answer.status, status, `${method} ${target}`);
      assert.equal(answer.headers['x-content-type-options'], 'nosniff', `${method} ${target}`);
      const policy = answer.headers['content-security-policy'];
      assert.match(policy, /default-src 'none'/, `${method} ${target}`);
      assert.match(policy, /script-src 'self' 'wasm-unsafe-eval'(;|$)/, `${method} ${target}: no script from text`);
      assert.doesNotMatch(policy, /'unsafe-eval'|'unsafe-inline'/, `${method} ${target}`);
      assert.equal(answer.headers['cross-origin-opener-policy'], 'same-origin', `${method} ${target}`);
      assert.equal(answer.headers['cross-origin-embedder-policy'], 'require-corp', `${method} ${target}`);
    }
  });

  test('files come with their types, and HEAD with the same head and no body', async () => {
    const cases = [['/', 'text/html; charset=utf-8'], ['/app.js', 'text/javascript; charset=utf-8'], ['/module.wasm', 'application/wasm']];
    for (const [target, type] of cases) {
      const full = await get(target);
      const head = await get(target, {}, 'HEAD');
      assert.equal(full.headers['content-type'], type);
      assert.equal(head.status, 200);
      assert.equal(head.body.length, 0);
      assert.equal(head.headers['content-length'], String(full.body.length));
      assert.equal(head.headers.etag, full.headers.etag);
    }
  });

  test('compression follows Accept-Encoding, and the bytes come back unchanged', async () => {
    const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (bytes) => bytes };
    const cases = [
      [undefined, 'identity'],
      ['gzip', 'gzip'],
      ['gzip, deflate, br', 'br'],
      ['br;q=0, gzip;q=0.5', 'gzip'],
      ['*', 'br'],
      ['gzip;q=0, br;q=0', 'identity'],
      ['deflate', 'identity'],
      // A q-value that does not read leaves its coding out.
      ['br;q=abc', 'identity'],
      ['br;q=-1, gzip', 'gzip'],
      ['br;q=1.5', 'identity'],
      ['br;q=0.0001', 'identity'],
      ['br;level=9', 'identity'],
      ['br ; q=0.5 , gzip;q=0.4', 'br'],
      ['*;q=0, gzip', 'gzip'],
      ['identity;q=0, gzip', 'gzip'],
    ];
    const tags = new Set();
    for (const [accept, encoding] of cases) {
      const answer = await get('/app.js', accept === undefined ? {} : { 'Accept-Encoding': accept });
      assert.equal(answer.headers['content-encoding'] ?? 'identity', encoding, `Accept-Encoding: ${accept}`);
      assert.equal(answer.headers.vary, 'Accept-Encoding');
      assert.equal(decode[encoding](answer.body).toString(), SCRIPT, `Accept-Encoding: ${accept}`);
      if (encoding !== 'identity') {
        assert.ok(answer.body.length < SCRIPT.length / 4, `${encoding} shrinks the script`);
      }
      tags.add(`${encoding} ${answer.headers.etag}`);
    }
    // One tag per encoding: a cache never mixes the two bodies up.
    assert.equal(new Set([...tags].map((t) => t.split(' ')[1])).size, 3);
  });

  test('a request that takes no form of the file gets a 406', async () => {
    for (const accept of ['identity;q=0, *;q=0', '*;q=0', 'identity;q=0, br;q=0, gzip;q=0']) {
      for (const target of ['/app.js', '/index.html']) {
        const answer = await get(target, { 'Accept-Encoding': accept });
        assert.equal(answer.status, 406, `${target}, Accept-Encoding: ${accept}`);
        assert.equal(answer.headers['x-content-type-options'], 'nosniff');
      }
    }
    // Naming identity as taken overrides the star.
    assert.equal((await get('/app.js', { 'Accept-Encoding': 'identity, *;q=0' })).status, 200);
  });

  test('the answers written past node\'s parser carry the common headers too', async () => {
    for (const request of [line('GET /%zz HTTP/9.9'), line('BREW / HTTP/1.1'), line('CONNECT x:1 HTTP/1.1')]) {
      const answer = await raw(request);
      const head = answer.split('\r\n\r\n')[0].toLowerCase();
      assert.match(head, /^http\/1\.1 (400|405) /, head);
      for (const header of ['x-content-type-options: nosniff', "content-security-policy: default-src 'none'",
        'cross-origin-opener-policy: same-origin', 'cross-origin-embedder-policy: require-corp']) {
        assert.ok(head.includes(header), `${header} in\n${head}`);
      }
    }
  });

  test('validators answer a reload with 304 until the file changes', async () => {
    const first = await get('/app.js', { 'Accept-Encoding': 'gzip' });
    const { etag } = first.headers;
    const lastModified = first.headers['last-modified'];
    assert.match(etag, /^"[^"]+"$/);
    assert.equal(first.headers['cache-control'], 'no-cache');
    const cases = [
      [{ 'If-None-Match': etag }, 304],
      [{ 'If-None-Match': `W/${etag}` }, 304],
      [{ 'If-None-Match': `"other", ${etag}` }, 304],
      [{ 'If-None-Match': '*' }, 304],
      [{ 'If-None-Match': '"other"' }, 200],
      [{ 'If-Modified-Since': lastModified }, 304],
      [{ 'If-Modified-Since': 'Thu, 01 Jan 1970 00:00:00 GMT' }, 200],
      [{ 'If-Modified-Since': 'not a date' }, 200],
      // The tag wins over the date when both are sent.
      [{ 'If-None-Match': '"other"', 'If-Modified-Since': lastModified }, 200],
    ];
    for (const [headers, status] of cases) {
      const answer = await get('/app.js', { 'Accept-Encoding': 'gzip', ...headers });
      assert.equal(answer.status, status, JSON.stringify(headers));
      if (status === 304) {
        assert.equal(answer.body.length, 0);
        assert.equal(answer.headers.etag, etag);
      }
    }
    // A gzip tag does not validate the plain body.
    assert.equal((await get('/app.js', { 'If-None-Match': etag })).status, 200);

    const later = new Date(Date.now() + 5000);
    fs.writeFileSync(path.join(site, 'app.js'), `${SCRIPT}// changed\n`);
    fs.utimesSync(path.join(site, 'app.js'), later, later);
    const changed = await get('/app.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': etag });
    assert.equal(changed.status, 200);
    assert.notEqual(changed.headers.etag, etag);
    assert.ok(zlib.gunzipSync(changed.body).toString().endsWith('// changed\n'), 'the new version, not a kept one');
    fs.writeFileSync(path.join(site, 'app.js'), SCRIPT);
  });
});

// Opens a connection that sends nothing and resolves once it is open; its
// `ended` promise resolves when the server closes it.
function idleConnection(serverPort) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(serverPort, '127.0.0.1');
    socket.ended = new Promise((ended) => socket.on('close', ended));
    socket.on('error', () => {});
    socket.once('connect', () => resolve(socket));
    socket.once('error', reject);
  });
}

describe('the server under a crowd of connections', () => {
  // Servers of their own: small caps with times too long to matter, and
  // short times, so that a few sockets and a few seconds reach them.
  let crowded;
  let crowdedPort;
  let hurried;
  let hurriedPort;
  before(async () => {
    ({ server: crowded } = await startServer(site, { maxConnections: 12, maxConnectionsPerClient: 6 }));
    crowdedPort = crowded.address().port;
    ({ server: hurried } = await startServer(site, {
      idleTimeoutMs: 400,
      headersTimeoutMs: 600,
      requestTimeoutMs: 1500,
    }));
    hurriedPort = hurried.address().port;
  });
  after(() => {
    crowded?.close();
    hurried?.close();
  });

  const getFrom = (serverPort, target) => new Promise((resolve, reject) => {
    const request = http.get({ host: '127.0.0.1', port: serverPort, path: target, agent: false }, (response) => {
      response.resume();
      response.on('end', () => resolve(response.statusCode));
    });
    request.on('error', reject);
  });

  test('connections held open past the caps make room for a request', async () => {
    const held = [];
    for (let i = 0; i < 40; ++i) {
      held.push(await idleConnection(crowdedPort));
    }
    try {
      for (let i = 0; i < 3; ++i) {
        assert.equal(await getFrom(crowdedPort, '/'), 200);
      }
      // The closes the server made have reached the client by now.
      await new Promise((resolve) => setTimeout(resolve, 100));
      const open = held.filter((socket) => !socket.destroyed && socket.readyState === 'open');
      assert.ok(open.length <= 6, `${open.length} of the 40 held connections stay open`);
    } finally {
      held.forEach((socket) => socket.destroy());
    }
  });

  test('a newcomer finds every connection busy: 503, and room once one ends', async () => {
    // A file far larger than the sockets' buffers, asked for and not read:
    // its answer stays in the middle.
    fs.writeFileSync(path.join(site, 'large.bin'), Buffer.alloc(32 * 1024 * 1024, 7));
    const { server: single } = await startServer(site, { maxConnectionsPerClient: 1 });
    const singlePort = single.address().port;
    const reader = net.connect(singlePort, '127.0.0.1');
    reader.on('error', () => {});
    try {
      await new Promise((resolve) => reader.once('connect', resolve));
      reader.write(line('GET /large.bin HTTP/1.1'));
      // Read the first bytes of the answer, then stop reading.
      await new Promise((resolve) => reader.once('data', resolve));
      reader.pause();
      const answer = await new Promise((resolve) => {
        const socket = net.connect(singlePort, '127.0.0.1');
        const chunks = [];
        socket.setTimeout(RAW_TIMEOUT_MS, () => socket.destroy());
        socket.on('data', (chunk) => chunks.push(chunk));
        socket.on('error', () => {});
        socket.on('close', () => resolve(Buffer.concat(chunks).toString('latin1')));
        socket.write(line('GET / HTTP/1.1'));
      });
      assert.equal(statusOf(answer), 503, answer.slice(0, 200));
      assert.match(answer, /\r\nretry-after: 1\r\n/i);
      assert.match(answer, /\r\nx-content-type-options: nosniff\r\n/i);
      reader.destroy();
      await new Promise((resolve) => setTimeout(resolve, 100));
      assert.equal(await getFrom(singlePort, '/'), 200);
    } finally {
      reader.destroy();
      single.close();
      fs.rmSync(path.join(site, 'large.bin'));
    }
  });

  test('a connection that stays silent is closed', async () => {
    const socket = await idleConnection(hurriedPort);
    const closedInTime = await Promise.race([
      socket.ended.then(() => true),
      new Promise((resolve) => setTimeout(() => resolve(false), RAW_TIMEOUT_MS)),
    ]);
    socket.destroy();
    assert.ok(closedInTime, 'closed within the idle time');
  });

  test('a request head sent a byte at a time is cut off with a 408', async () => {
    const answer = await new Promise((resolve) => {
      const socket = net.connect(hurriedPort, '127.0.0.1');
      const chunks = [];
      let sent = 0;
      // One byte every 100 ms keeps the connection from being idle; at most
      // 50 of them, long past the time the head may take.
      const timer = setInterval(() => {
        if (sent++ >= 50 || socket.destroyed) {
          clearInterval(timer);
          socket.destroy();
          return;
        }
        socket.write(sent === 1 ? 'GET / HTTP/1.1\r\nX-Slow: ' : 'a');
      }, 100);
      socket.on('data', (chunk) => chunks.push(chunk));
      socket.on('error', () => {});
      socket.on('close', () => {
        clearInterval(timer);
        resolve({ text: Buffer.concat(chunks).toString('latin1'), sent });
      });
    });
    assert.ok(answer.sent < 50, 'the server closed it before the client gave up');
    assert.equal(statusOf(answer.text), 408, answer.text.slice(0, 200));
    assert.equal(await getFrom(hurriedPort, '/'), 200);
  });
});

// Runs serve.mjs with the arguments until it prints its first line or exits.
function runServe(args) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [SERVE, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      if (stdout.includes('\n')) {
        resolve({ child, stdout, stderr, code: null });
      }
    });
    child.stderr.on('data', (chunk) => {
      stderr += chunk;
    });
    child.on('exit', (code) => resolve({ child, stdout, stderr, code }));
  });
}

describe('the command line', () => {
  test('listens on the loopback address by default and says where', async () => {
    const run = await runServe([site, '--port', '0']);
    try {
      const found = /at (http:\/\/127\.0\.0\.1:(\d+)\/)/.exec(run.stdout);
      assert.ok(found, run.stdout + run.stderr);
      const answer = await fetch(found[1]);
      assert.equal(await answer.text(), INDEX);
    } finally {
      run.child.kill();
    }
  });

  test('a busy port is one clear line and a failing exit, not a stack trace', async () => {
    const run = await runServe([site, '--port', String(port)]);
    assert.equal(run.code, 1);
    assert.equal(run.stdout, '');
    assert.equal(run.stderr.trim().split('\n').length, 1, run.stderr);
    assert.match(run.stderr, new RegExp(`127\\.0\\.0\\.1 port ${port} is in use`));
  });

  test('arguments it does not understand give the usage', async () => {
    for (const args of [[], [folder], [site, '--port', 'eighty'], [site, '--port', '70000'], [site, '--verbose']]) {
      const run = await runServe(args);
      assert.equal(run.code, 2, args.join(' '));
      assert.match(run.stderr, /^usage: /, args.join(' '));
    }
  });
});

// What the page's tests share: where the built page is, the library's
// WebAssembly build loaded under node, the page served on a free loopback
// port, the system's Chromium driven by playwright-core, and axe-core's
// accessibility check of a page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { after, before } from 'node:test';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';

const require = createRequire(import.meta.url);
const here = path.dirname(fileURLToPath(import.meta.url));
export const ROOT = path.resolve(here, '../..');
export const SITE = path.join(ROOT, 'build/web/site');
export const NATIVE_TABLE = path.join(ROOT, 'build/web/native/agreement_table');
export const POSITIONS = path.join(here, 'positions.txt');
// Screenshots are kept here as the tests' artefacts (build/ is not tracked).
export const ARTIFACTS = path.join(ROOT, 'build/web/artifacts');

// The same module the page loads. Node's fetch cannot read a file path, so
// the WebAssembly bytes are handed over directly.
export function loadTwoply() {
  const createTwoply = require(path.join(SITE, 'twoply.js'));
  return createTwoply({ wasmBinary: fs.readFileSync(path.join(SITE, 'twoply.wasm')) });
}

// The browser: TWOPLY_CHROMIUM when set, else the first chromium on PATH.
// Browsers are installed in many places; none is downloaded.
export function findChromium() {
  if (process.env.TWOPLY_CHROMIUM) {
    return process.env.TWOPLY_CHROMIUM;
  }
  const names = ['chromium', 'chromium-browser', 'google-chrome'];
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error(`no Chromium on PATH (looked for ${names.join(', ')}); set TWOPLY_CHROMIUM`);
}

// Headless, on a closed network: no background connections, no updates.
// The sandbox is turned off only for root, where Chromium will not start
// with it.
export function openBrowser() {
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  return chromium.launch({ executablePath: findChromium(), headless: true, args });
}

export function servePage() {
  return startServer(SITE);
}

const AXE_SOURCE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// Runs axe-core on the page as it is now (every rule it runs by default)
// and fails on any violation, naming the rule and the elements.
export async function checkAccessibility(page, what) {
  if (!(await page.evaluate(() => 'axe' in window))) {
    await page.evaluate(AXE_SOURCE);
  }
  const violations = await page.evaluate(async () => {
    const { violations } = await window.axe.run(document, { resultTypes: ['violations'] });
    return violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join('; ')})`);
  });
  assert.deepEqual(violations, [], `axe-core finds nothing wrong with ${what}`);
}

export function screenshotPath(name) {
  fs.mkdirSync(ARTIFACTS, { recursive: true });
  return path.join(ARTIFACTS, `${name}.png`);
}

// The browser's window for the desktop pages, and a phone's.
export const DESKTOP = { width: 1000, height: 860 };
export const PHONE = { width: 390, height: 844 };

// One test file's browser, server and library, started before its tests
// and stopped after them.
export function usePages() {
  const pages = new Pages();
  before(() => pages.start());
  after(() => pages.stop());
  return pages;
}

class Pages {
  async start() {
    this.twoply = await loadTwoply();
    ({ server: this.server, url: this.url } = await servePage());
    this.browser = await openBrowser();
  }

  async stop() {
    await this.browser?.close();
    this.server?.close();
  }

  // A fresh page at the address, once it waits for a human or the game is
  // over (unless told not to wait). Errors on the page and breaches of its
  // content security policy fail the test when the page is closed. Routes
  // change what the server's answers look like to the page; watch sees the
  // page before it loads.
  async open(hash, options = {}, { wait = true, routes = {}, watch = () => {} } = {}) {
    const context = await this.browser.newContext({ viewport: DESKTOP, ...options });
    await context.addInitScript(() => {
      window.policyBreaches = [];
      document.addEventListener('securitypolicyviolation', (event) => {
        window.policyBreaches.push(`${event.violatedDirective} ${event.blockedURI}`);
      });
    });
    for (const [pattern, handler] of Object.entries(routes)) {
      await context.route(pattern, handler);
    }
    const page = await context.newPage();
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error.message));
    await watch(page);
    await page.goto(`${this.url}${hash}`);
    if (wait) {
      await settled(page);
    }
    return page;
  }

  // The owners of the library's board of the record, as drawnCells gives
  // them.
  cells(game, moves) {
    return this.ask(game, moves, (match) => match.cells().map((cell) => (cell < 0 ? '' : String(cell))));
  }

  ask(game, moves, question) {
    const match = new this.twoply.Match(game);
    match.playRecord(moves);
    const answer = question(match);
    match.delete();
    return answer;
  }
}

export async function close(page) {
  assert.deepEqual(page.errors, [], 'no errors on the page');
  assert.deepEqual(await page.evaluate(() => window.policyBreaches), [], 'nothing the policy blocks');
  await page.context().close();
}

// Waits until the page waits for a human or the game is over, then checks
// the page as it is with axe-core.
export async function settled(page) {
  await page.waitForSelector('body[data-state="human"], body[data-state="over"]');
  await checkAccessibility(page, `the page at ${await page.evaluate(() => location.hash)}`);
}

// Waits until every falling disc has landed, so that a screenshot shows
// the board at rest.
export function landed(page) {
  return page.waitForFunction(() => document.querySelector('#board .piece.falling') === null);
}

export function record(page) {
  return page.evaluate(() => location.hash.replace(/^#[a-z]+\/?/, ''));
}

export function state(page) {
  return page.evaluate(() => ({ state: document.body.dataset.state, result: Number(document.body.dataset.result) }));
}

// Waits until the record has at least this many moves, or the game is over.
export async function waitForMoves(page, count) {
  await page.waitForFunction(
    (n) => location.hash.replace(/^#[a-z]+\/?/, '').length >= n || document.body.dataset.state === 'over',
    count,
  );
  await settled(page);
}

// The owners of the drawn cells, in display order ('' for empty).
export function drawnCells(page) {
  return page.$$eval('#board .cell', (cells) =>
    cells
      .map((cell) => [Number(cell.dataset.index), cell.dataset.owner])
      .sort((a, b) => a[0] - b[0])
      .map(([, owner]) => owner),
  );
}

export async function choose(page, settings) {
  for (const [id, value] of Object.entries(settings)) {
    await page.selectOption(`#${id}`, value);
  }
  await settled(page);
}

// The moves a click or Enter plays now.
export function playable(page) {
  return page.$$eval('#board [data-move][aria-disabled="false"]', (targets) => targets.map((t) => Number(t.dataset.move)));
}

// What the page has said to screen readers, oldest first.
export function announcements(page) {
  return page.$$eval('#announcer p', (lines) => lines.map((line) => line.textContent));
}

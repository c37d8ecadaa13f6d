// The page's searching in headless Chromium: the strict content security
// policy it runs under, the levels and searches of its settings, and a
// search stopped in place in the worker that keeps running. Every state the
// tests wait for is checked with axe-core.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { choose, close, record, settled, SITE, usePages, waitForMoves } from './support.mjs';

const TEST_TIMEOUT_MS = 180_000;

const pages = usePages();

// Messages of the browser's console that tell of a blocked script, from the
// page or its workers.
function watchPolicy(page) {
  page.policyMessages = [];
  page.on('console', (message) => {
    if (/Content Security Policy|unsafe-eval/i.test(message.text())) {
      page.policyMessages.push(message.text());
    }
  });
}

describe('the policy', () => {
  test('the page plays under a policy that makes no script from text', { timeout: TEST_TIMEOUT_MS }, async () => {
    const script = fs.readFileSync(path.join(SITE, 'twoply.js'), 'utf8');
    assert.doesNotMatch(script, /new Function|\beval\(/, 'the module makes no function from text');
    let policy = null;
    const page = await pages.open('#four/4', {}, {
      watch: (p) => {
        watchPolicy(p);
        p.on('response', (response) => {
          if (new URL(response.url()).pathname === '/') {
            policy = response.headers()['content-security-policy'];
          }
        });
      },
    });
    assert.doesNotMatch(policy, /'unsafe-eval'/);
    await waitForMoves(page, 2);
    assert.equal((await record(page)).length, 2, "the worker's search answered");
    assert.deepEqual(page.policyMessages, [], 'nothing blocked, in the page or its worker');
    await close(page);
  });
});

describe('the settings', () => {
  test('the levels and searches are the library\'s; a level sets the search and its brain size or time', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/');
    const options = (id) => page.$$eval(`#${id} option`, (list) => list.map((o) => [o.value, o.textContent]));
    const levels = pages.twoply.levels();
    assert.deepEqual(
      (await options('level')).slice(1).map(([value, text]) => [Number(value), text.toLowerCase()]),
      levels.map((level, i) => [i + 1, `${i + 1} ${level.text}`]),
    );
    assert.deepEqual((await options('search')).map(([value]) => value), pages.twoply.searches().map((s) => s.word));
    assert.equal(Number(await page.inputValue('#level')), pages.twoply.defaultLevel(), 'the page starts at the default level');
    for (const [index, level] of levels.entries()) {
      await choose(page, { level: String(index + 1) });
      assert.equal(await page.inputValue('#search'), level.search);
      if (level.seconds > 0) {
        assert.equal(Number(await page.inputValue('#seconds')), level.seconds, `${level.name} plays by its time`);
      } else {
        assert.deepEqual([Number(await page.inputValue('#brainsize')), await page.inputValue('#seconds')], [level.brain, '0']);
      }
      assert.equal(await page.inputValue('#level'), String(index + 1), `${level.name} shows as chosen`);
    }
    await choose(page, { search: 'alphabeta', seconds: '0', brainsize: '2' });
    assert.equal(await page.inputValue('#level'), '0', 'a brain size of no level is the player\'s own choice');
    await choose(page, { brainsize: String(levels[0].brain), search: levels[0].search });
    assert.equal(await page.inputValue('#level'), '1', 'the settings of a level show as that level');
    await choose(page, { seconds: '1' });
    assert.equal(await page.inputValue('#level'), '0', 'a time a move is no level');
    await close(page);
  });

  // The computer answers with each search bounded by time, and with the
  // expert, which always is; the summary says what plays.
  const cases = [
    { search: 'expert', seconds: '0', summary: /· expert, 1 s a move$/ },
    { search: 'expert', seconds: '2', summary: /· expert, 2 s a move$/ },
    { search: 'alphabeta', seconds: '1', summary: /· alpha-beta, 1 s a move$/ },
    { search: 'minimax', seconds: '1', summary: /· minimax, 1 s a move$/ },
  ];
  for (const { search, seconds, summary } of cases) {
    test(`the computer answers with ${search} at ${seconds} s a move`, { timeout: TEST_TIMEOUT_MS }, async () => {
      for (const game of ['four', 'tictactoe']) {
        const page = await pages.open(`#${game}/`);
        await choose(page, { search, seconds });
        assert.match(await page.textContent('#settingsSummary'), summary);
        await page.keyboard.press('5');
        await waitForMoves(page, 2);
        const moves = await record(page);
        assert.equal(moves.length, 2, `${game}: the computer answered`);
        assert.equal(pages.ask(game, moves, (m) => m.moveCount()), 2, `${game}: its move ${moves[1]} is legal`);
        await close(page);
      }
    });
  }
});

// The page's requests for the WebAssembly, and the workers it starts.
function watchLoads(page) {
  page.loads = { wasm: 0, workers: 0 };
  page.workers = [];
  page.on('request', (request) => {
    if (/^\/twoply(-simd)?\.wasm$/.test(new URL(request.url()).pathname)) {
      page.loads.wasm += 1;
    }
  });
  page.on('worker', (worker) => {
    page.loads.workers += 1;
    page.workers.push(worker);
  });
}

// The worker as served, keeping in self.spent how long each request took it.
async function timedWorker(route) {
  const response = await route.fetch();
  const timing = `{
    const answer = self.onmessage;
    self.spent = [];
    self.onmessage = async (event) => {
      const start = performance.now();
      await answer(event);
      self.spent.push({ kind: event.data.kind, ms: performance.now() - start });
    };
  }`;
  await route.fulfill({ response, body: `${await response.text()}\n${timing}\n` });
}

// The page as served, without the headers that make it cross-origin
// isolated, as a server elsewhere might send it.
async function withoutIsolation(route) {
  const response = await route.fetch();
  const headers = { ...response.headers() };
  delete headers['cross-origin-opener-policy'];
  delete headers['cross-origin-embedder-policy'];
  await route.fulfill({ response, headers });
}

describe('the build the browser runs', () => {
  // Without SIMD, as a browser that lacks it would see the probe fail, the
  // page and its workers load the plain build, and nothing of the other.
  const withoutSimd = async (route) => {
    const response = await route.fetch();
    const body = `WebAssembly.validate = () => false;\n${await response.text()}`;
    await route.fulfill({ response, body });
  };
  const cases = [
    { name: 'with SIMD', routes: {}, loaded: '/twoply-simd.wasm', unloaded: '/twoply.wasm' },
    { name: 'without SIMD', routes: { '**/module.js': withoutSimd }, loaded: '/twoply.wasm', unloaded: '/twoply-simd.wasm' },
  ];
  for (const { name, routes, loaded, unloaded } of cases) {
    test(`${name}: the page and its workers load ${loaded.slice(1)} and play`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const fetched = [];
      const watch = (page) => page.on('request', (request) => fetched.push(new URL(request.url()).pathname));
      const page = await pages.open('#four/', {}, { routes, watch });
      await page.click('#hint');
      await page.waitForSelector('#board .hinted');
      await page.keyboard.press('4');
      await waitForMoves(page, 2);
      assert.equal(fetched.filter((file) => file === loaded).length, 3, 'the page and both workers');
      assert.ok(!fetched.includes(unloaded), `${unloaded} is never fetched`);
      await close(page);
    });
  }
});

describe('stopping a search', () => {
  // The expert at ten seconds a move is stopped by an undo. Cross-origin
  // isolated, it stops in place: the same worker answers the next move and
  // nothing is fetched again. Elsewhere the worker is replaced.
  const cases = [
    { name: 'in place, the page cross-origin isolated', routes: { '**/worker.js': timedWorker }, isolated: true, newWorkers: 0, newFetches: 0 },
    { name: 'by a new worker, the page not isolated', routes: { '**/': withoutIsolation }, isolated: false, newWorkers: 1, newFetches: 1 },
  ];
  for (const { name, routes, isolated, newWorkers, newFetches } of cases) {
    test(`an undo stops the expert's search ${name}`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const page = await pages.open('#four/', {}, { routes, watch: watchLoads });
      assert.equal(await page.evaluate(() => self.crossOriginIsolated), isolated);
      await choose(page, { search: 'expert', seconds: '10' });
      const before = { ...page.loads };
      await page.keyboard.press('4');
      await page.waitForSelector('body[data-state="thinking"]');
      await page.click('#undo');
      await settled(page);
      assert.equal(await record(page), '', 'the undo took the move back');
      await choose(page, { seconds: '1' });
      await page.keyboard.press('3');
      await waitForMoves(page, 2);
      assert.equal((await record(page)).length, 2, 'the computer answered the next move');
      assert.deepEqual(
        { workers: page.loads.workers - before.workers, wasm: page.loads.wasm - before.wasm },
        { workers: newWorkers, wasm: newFetches },
      );
      if (isolated) {
        // Ten seconds would have passed had the search not been stopped.
        const spent = (await Promise.all(page.workers.map((w) => w.evaluate(() => self.spent)))).flat();
        const moves = spent.filter((s) => s.kind === 'move');
        assert.equal(moves.length, 2, 'the worker answered both the stopped search and the next');
        assert.ok(moves[0].ms < 5000, `the stopped search ended early (${moves[0].ms} ms)`);
      }
      await close(page);
    });
  }
});

describe('the analysis and the hint', () => {
  // The bars and the move marked ★, and the hint.
  async function analysisAndHint(page) {
    await page.check('#showAnalysis');
    await page.waitForSelector('#bars li');
    await page.click('#hint');
    await page.waitForSelector('#board .hinted');
    await settled(page);
    return page.evaluate(() => ({
      note: document.getElementById('analysisNote').textContent,
      best: [...document.querySelectorAll('#bars li.best')].map((item) => Number(item.dataset.move)),
      hint: Number(document.querySelector('#board .hinted').dataset.move),
      scores: [...document.querySelectorAll('#bars li .score')].map((score) => score.textContent),
    }));
  }

  test('at the top level the analysis is the expert\'s within its time, says so, and marks the hint', { timeout: TEST_TIMEOUT_MS }, async () => {
    const levels = pages.twoply.levels();
    const top = levels.length;
    assert.equal(levels[top - 1].search, 'expert');
    const page = await pages.open('#four/4453');
    await choose(page, { level: String(top) });
    const { note, best, hint } = await analysisAndHint(page);
    assert.match(note, new RegExp(`^Expert, ${levels[top - 1].seconds} s, the search that plays\\. Each move's score from the view of the mover, Orange`));
    assert.deepEqual(best, [hint], 'the hint is the move the analysis marks');
    await close(page);
  });

  test("the expert's analysis says a found win in words and plies", { timeout: TEST_TIMEOUT_MS }, async () => {
    // Orange wins at once in column 1 or 5.
    const page = await pages.open('#four/273747');
    await choose(page, { search: 'expert', seconds: '1' });
    const { scores } = await analysisAndHint(page);
    assert.equal(scores[0].replace('★ ', ''), 'win in 1');
    assert.equal(scores[4].replace('★ ', ''), 'win in 1');
    await close(page);
  });

  test('a time a move deepens an exact search past any brain size, and the analysis says how deep', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/4453');
    await choose(page, { search: 'alphabeta', brainsize: '1', seconds: '1' });
    assert.equal(await page.isDisabled('#brainsize'), true, 'the brain size plays no part');
    const { note, best, hint } = await analysisAndHint(page);
    const depth = Number(/^Alpha-beta, 1 s \(depth (\d+)\)/.exec(note)?.[1]);
    assert.ok(depth > 1, `the search went deeper than brain 1: ${note}`);
    assert.deepEqual(best, [hint]);
    await choose(page, { seconds: '0' });
    assert.equal(await page.isDisabled('#brainsize'), false);
    await close(page);
  });

  test('a hint still being searched is dropped when the strength changes', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/4453');
    await choose(page, { search: 'expert', seconds: '5' });
    await page.click('#hint');
    await page.waitForSelector('#hintText:text("Looking for a hint…")');
    await choose(page, { search: 'alphabeta', seconds: '0', brainsize: '1' });
    assert.equal(await page.textContent('#hintText'), '', 'the hint is no longer looked for');
    await page.waitForTimeout(6000);
    assert.equal(await page.locator('#board .hinted').count(), 0, 'no hint of the old strength appears later');
    await close(page);
  });
});

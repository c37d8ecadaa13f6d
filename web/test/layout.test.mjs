// The page's layout, notices and timing in headless Chromium: the board on a
// phone, bad addresses, how long a notice stays, which settings show, the
// hint beside the analysis, the analysis bars, the falling discs, touch,
// and the plain sentences when the page cannot start. Every state the tests
// wait for is checked with axe-core. The screenshots of the phone, in both
// schemes, land in build/web/artifacts.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import {
  announcements,
  checkAccessibility,
  choose,
  close,
  drawnCells,
  landed,
  PHONE,
  record,
  ROOT,
  screenshotPath,
  settled,
  usePages,
  waitForMoves,
} from './support.mjs';

const TEST_TIMEOUT_MS = 120_000;
// A disc dropped into an empty column falls for longer than this.
const FALL_FROM_TOP_MS = 500;
// How long the slowed worker of the newest-request test keeps its thread.
const SLOW_SEARCH_MS = 3000;

const pages = usePages();

function goTo(page, hash) {
  return page.evaluate((h) => {
    location.hash = h;
  }, hash);
}

async function notice(page) {
  return (await page.isVisible('#notice')) ? page.textContent('#notice') : '';
}

// The boxes of the board and its buttons, and whether they lie inside the
// window.
async function fits(page) {
  return page.evaluate(() => {
    const inside = (selector) => {
      const box = document.querySelector(selector).getBoundingClientRect();
      return box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight;
    };
    return { board: inside('#board'), undo: inside('#undo'), hint: inside('#hint'), analysis: inside('#showAnalysis') };
  });
}

const allInside = { board: true, undo: true, hint: true, analysis: true };

describe('on a phone', () => {
  test('the board and its buttons fit the screen once a game starts, a notice included', { timeout: TEST_TIMEOUT_MS }, async () => {
    for (const colorScheme of ['light', 'dark']) {
      const page = await pages.open('#four/', { viewport: PHONE, isMobile: true, hasTouch: true, colorScheme });
      assert.equal(await page.getAttribute('#settingsPanel', 'open'), null, 'the settings start folded');
      assert.match(await page.textContent('#settingsPanel summary'), /^Settings Four in a row · Human against computer · level 5, master: alpha-beta, brain 9$/);
      // Opened by the player before the game, they fold when it starts.
      await page.tap('#settingsPanel summary');
      await choose(page, { brainsize: '2' });
      await page.keyboard.press('4');
      await waitForMoves(page, 2);
      assert.equal(await page.getAttribute('#settingsPanel', 'open'), null, 'the settings fold when the game starts');
      assert.deepEqual(await fits(page), allInside);
      await page.tap('#hint');
      await page.waitForSelector('#board .hinted');
      await settled(page);
      await landed(page);
      await page.screenshot({ path: screenshotPath(`four-phone-${colorScheme}`) });
      await goTo(page, '#four/12345678');
      await page.waitForSelector('#notice:not([hidden])');
      await settled(page);
      assert.deepEqual(await fits(page), allInside, 'with a notice');
      await close(page);
    }
  });

  test('tic-tac-toe fits as well', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#tictactoe/5', { viewport: PHONE });
    assert.deepEqual(await fits(page), allInside);
    await close(page);
  });
});

describe('notices', () => {
  test('a bad address says what is wrong with it and keeps the game in progress', { timeout: TEST_TIMEOUT_MS }, async () => {
    // The games as the library lists them: "#four/…, #tictactoe/… and …".
    const addresses = pages.twoply.games().map((game) => `#${game.word}/…`);
    const games = `${addresses.slice(0, -1).join(', ')} and ${addresses.at(-1)}`;
    const bad = [
      ['#four/99x', '"#four/99x" holds "9", which is no column of four in a row (1 to 7). The game goes on.'],
      ['#four/4x', '"#four/4x" holds "x", which is no column of four in a row (1 to 7). The game goes on.'],
      ['#tictactoe/50', '"#tictactoe/50" holds "0", which is no cell of tic-tac-toe (1 to 9). The game goes on.'],
      ['#chess/1', `"#chess/1" is no address of this page: its games are ${games}. The game goes on.`],
      ['#FOUR/44', `"#FOUR/44" is no address of this page: its games are ${games}. The game goes on.`],
      ['#constructor/1', `"#constructor/1" is no address of this page: its games are ${games}. The game goes on.`],
      ['#four/44@x', `"#four/44@x" holds "@", which is no column of four in a row (1 to 7). The game goes on.`],
      [`#four/${'4'.repeat(60)}x`, `"#four/${'4'.repeat(34)}…" holds "x", which is no column of four in a row (1 to 7). The game goes on.`],
    ];
    const page = await pages.open('#four/4453');
    await choose(page, { mode: 'hvh' });
    for (const [hash, expected] of bad) {
      await goTo(page, hash);
      await page.waitForFunction(() => location.hash === '#four/4453');
      await settled(page);
      assert.equal(await notice(page), expected, hash);
      assert.equal((await announcements(page)).at(-1), expected, `${hash} is said`);
      assert.equal(await record(page), '4453', `${hash} keeps the game`);
    }
    await page.keyboard.press('1');
    await settled(page);
    assert.equal(await notice(page), '', "the player's next move clears the notice");
    assert.equal(await record(page), '44531');
    await close(page);
  });

  test('a bad address opened afresh starts four in a row and says why', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#chess/1');
    assert.equal(await record(page), '');
    assert.equal(await page.evaluate(() => location.hash), '#four/');
    assert.match(await notice(page), /^"#chess\/1" is no address of this page/);
    await close(page);
  });

  test("an illegal move in an address is noticed, and the notice outlives the computer's reply", { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#tictactoe/55', {}, { wait: false });
    await page.waitForFunction(() => location.hash.length === '#tictactoe/5x'.length);
    await settled(page);
    const expected = 'Move 2 of the address, cell 5, is not legal: the game stops before it.';
    assert.equal(await notice(page), expected, 'the notice stays after the reply');
    const moves = await record(page);
    const free = [1, 2, 3, 4, 6, 7, 8, 9].find((cell) => !moves.includes(String(cell)));
    await page.keyboard.press(String(free));
    await waitForMoves(page, 4);
    assert.equal(await notice(page), '', "the player's next move clears it");
    await close(page);
  });

  test('"Computer moves" shows only when one side is the computer', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/');
    for (const [mode, shown] of [['cvc', false], ['hvh', false], ['hvc', true]]) {
      await page.selectOption('#mode', mode);
      assert.equal(await page.isVisible('#sideSetting'), shown, mode);
      await checkAccessibility(page, mode);
    }
    await close(page);
  });
});

describe('the hint and the analysis', () => {
  test('a hint stays through the analysis and settings that keep the position; a move clears it', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/4453');
    await choose(page, { brainsize: '3' });
    await page.click('#hint');
    await page.waitForSelector('#board .hinted');
    const hinted = await page.getAttribute('#board .hinted', 'data-move');
    const hintShown = async (after) => {
      assert.equal(await page.getAttribute('#board .hinted', 'data-move'), hinted, after);
      assert.equal(await page.textContent('#hintText'), `Hint: column ${hinted}.`, after);
    };
    await page.check('#showAnalysis');
    await page.waitForSelector('#bars li');
    await hintShown('Analysis turned on');
    for (const [id, value] of [['brainsize', '2'], ['search', 'minimax'], ['mode', 'hvh']]) {
      await choose(page, { [id]: value });
      await hintShown(`${id} changed`);
    }
    await page.click('#board [data-move="1"]');
    await settled(page);
    assert.equal(await page.locator('#board .hinted').count(), 0, 'a move clears the hint');
    assert.equal(await page.textContent('#hintText'), '');
    await close(page);
  });

  // The worker as served, but the one kind of search holds its thread for
  // a while first, as a deep search does.
  function slowWorker(kind) {
    return async (route) => {
      const response = await route.fetch();
      const slow = `{
        const answer = self.onmessage;
        self.onmessage = (event) => {
          if (event.data.kind === '${kind}') {
            const until = Date.now() + ${SLOW_SEARCH_MS};
            while (Date.now() < until);
          }
          return answer(event);
        };
      }`;
      await route.fulfill({ response, body: `${await response.text()}\n${slow}\n` });
    };
  }

  const races = [
    { slow: 'analysis', first: (page) => page.check('#showAnalysis'), then: (page) => page.click('#hint'), arrived: '#board .hinted', waiting: '#analysisNote:text("Searching…")' },
    { slow: 'move', first: (page) => page.click('#hint'), then: (page) => page.check('#showAnalysis'), arrived: '#bars li', waiting: '#hintText:text("Looking for a hint…")' },
  ];
  for (const { slow, first, then, arrived, waiting } of races) {
    test(`a request made during a long ${slow === 'move' ? 'hint' : 'analysis'} does not wait for it`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const page = await pages.open('#four/4453', {}, { routes: { '**/worker.js': slowWorker(slow) } });
      await choose(page, { brainsize: '2' });
      await first(page);
      await page.waitForSelector(waiting);
      await then(page);
      await page.waitForSelector(arrived, { timeout: SLOW_SEARCH_MS / 2 });
      assert.equal(await page.isVisible(waiting), true, 'the older request is still on its way');
      await page.waitForSelector(waiting, { state: 'detached' });
      await settled(page);
      assert.equal(await page.locator('#board .hinted').count(), 1, 'both answers are shown');
      assert.ok((await page.locator('#bars li').count()) > 0, 'both answers are shown');
      await close(page);
    });
  }

  test('analysis bars: a found line fills its half and says so, the other scores share one scale', { timeout: TEST_TIMEOUT_MS }, async () => {
    const cases = [
      // Orange wins at once in 1 or 5, and loses to Blue's column 7
      // unless it blocks there.
      { hash: '#four/273747', brainsize: '2', verdicts: ['win', 'loss', 'loss', 'loss', 'win', 'loss', ''] },
      // Two wins beside ordinary scores of about 70.
      { hash: '#four/223344', brainsize: '2', verdicts: ['win', '', '', '', 'win', '', ''] },
      // X wins in cell 3.
      { hash: '#tictactoe/1425', brainsize: '1', verdicts: ['win', '', '', '', ''] },
    ];
    const page = await pages.open('#four/');
    await page.check('#showAnalysis');
    for (const { hash, brainsize, verdicts } of cases) {
      await goTo(page, hash);
      await choose(page, { brainsize });
      await page.waitForSelector('#bars li');
      await settled(page);
      const bars = await page.$$eval('#bars li', (items) =>
        items.map((item) => ({
          score: Number(item.dataset.score),
          verdict: item.dataset.verdict,
          text: item.querySelector('.score').textContent,
          share: item.querySelector('.fill').getBoundingClientRect().width / (item.querySelector('.track').clientWidth / 2),
        })),
      );
      assert.deepEqual(bars.map((bar) => bar.verdict), verdicts, hash);
      const largest = Math.max(...bars.filter((bar) => !bar.verdict).map((bar) => Math.abs(bar.score)));
      for (const { score, verdict, text, share } of bars) {
        const expected = verdict ? 1 : Math.abs(score) / largest;
        assert.ok(Math.abs(share - expected) < 0.03, `${hash}: the bar of ${score} fills ${share.toFixed(2)} of its half, not ${expected.toFixed(2)}`);
        assert.equal(text.endsWith(verdict), true, `${hash}: ${text} says ${verdict || 'nothing more'}`);
      }
    }
    await close(page);
  });
});

describe('moves on the board', () => {
  // Watches the board from now on: the most discs ever in flight at once,
  // whether a mark showed while one was, and when each disc appeared.
  function watchFlights(page) {
    return page.evaluate(() => {
      window.flights = { most: 0, markedInFlight: false, appeared: [] };
      const look = (changes) => {
        for (const change of changes) {
          if ([...change.addedNodes].some((node) => node.classList?.contains('piece'))) {
            window.flights.appeared.push(performance.now());
          }
        }
        const falling = document.querySelectorAll('#board .piece.falling').length;
        window.flights.most = Math.max(window.flights.most, falling);
        if (falling > 0 && document.querySelector('#board .cell.last, #board .cell.win')) {
          window.flights.markedInFlight = true;
        }
      };
      new MutationObserver(look).observe(document.getElementById('board'), { subtree: true, childList: true, attributes: true });
    });
  }

  test('one disc falls at a time, and the last move is marked once it has landed', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/');
    await choose(page, { brainsize: '1' });
    await watchFlights(page);
    // The computer's reply comes while the human's disc would still fall
    // from the top of an empty column.
    await page.keyboard.press('1');
    await waitForMoves(page, 2);
    const [human, reply] = await page.evaluate(() => window.flights.appeared);
    assert.ok(reply - human >= FALL_FROM_TOP_MS, `the reply waited ${reply - human} ms for the disc to land`);
    await choose(page, { mode: 'hvh' });
    // Keys faster than discs fall.
    for (const column of '2233') {
      await page.keyboard.press(column);
    }
    await landed(page);
    const { most, markedInFlight } = await page.evaluate(() => window.flights);
    assert.deepEqual({ most, markedInFlight }, { most: 1, markedInFlight: false });
    assert.deepEqual(await drawnCells(page), pages.cells('four', await record(page)));
    const last = await page.$$eval('#board .cell.last', (cells) => cells.map((cell) => cell.closest('[data-move]').dataset.move));
    assert.deepEqual(last, ['3'], 'the ring marks the last move once it rests');
    await close(page);
  });

  test('a tapped column is not left shaded on a touch screen', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/', { viewport: PHONE, hasTouch: true, isMobile: true });
    await page.tap('#board .column[data-move="4"]');
    await waitForMoves(page, 2);
    await landed(page);
    const shades = await page.$$eval('#board .column', (columns) => columns.map((c) => getComputedStyle(c).backgroundColor));
    assert.deepEqual(new Set(shades), new Set(['rgba(0, 0, 0, 0)']));
    await close(page);
  });
});

describe('when the page cannot start', () => {
  const loadFailure = /^The game could not be loaded\. Reload the page to try again/;
  const failures = [
    ['the WebAssembly is missing', '**/twoply*.wasm'],
    ['the WebAssembly is not WebAssembly', '**/twoply*.wasm', { body: 'not a module', contentType: 'application/wasm' }],
    ['the script is missing', '**/twoply*.js'],
  ];
  for (const [name, pattern, answer = { status: 404 }] of failures) {
    test(`${name}: a plain sentence`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const page = await pages.open('#four/', {}, { wait: false, routes: { [pattern]: (route) => route.fulfill(answer) } });
      await page.waitForSelector('body[data-state="failed"]');
      assert.match(await page.textContent('#loading'), loadFailure);
      const shown = await page.innerText('body');
      assert.doesNotMatch(shown, /abort|wasm|Loading/i);
      assert.equal(await page.isVisible('#board'), false);
      await checkAccessibility(page, name);
      await close(page);
    });
  }

  test('the worker is missing: the computer says it cannot search', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/4453', {}, { routes: { '**/worker.js': (route) => route.fulfill({ status: 404 }) } });
    await page.click('#hint');
    await page.waitForSelector('#notice:not([hidden])');
    assert.equal(await notice(page), 'The computer could not search, so it cannot move or give hints. Reload the page to try again.');
    await checkAccessibility(page, 'the page without its worker');
    await close(page);
  });

  // axe-core needs JavaScript to run, so this state is checked by what it
  // shows alone.
  test('JavaScript turned off: a plain sentence, and no board that does nothing', { timeout: TEST_TIMEOUT_MS }, async () => {
    const context = await pages.browser.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    await page.goto(`${pages.url}#four/`);
    const shown = await page.innerText('body');
    assert.match(shown, /This page plays its games with JavaScript, which is turned off in this browser\./);
    assert.doesNotMatch(shown, /Loading/);
    assert.equal(await page.isVisible('#app'), false);
    await context.close();
  });
});

describe('served to the browser', () => {
  // Loads the page and waits until both workers have loaded their module
  // too: a hint and the analysis are shown.
  async function loadAll(page) {
    await page.click('#hint');
    await page.check('#showAnalysis');
    await page.waitForSelector('#board .hinted');
    await page.waitForSelector('#bars li');
    await settled(page);
  }

  test('every file comes compressed, and a reload is answered with 304s', { timeout: TEST_TIMEOUT_MS }, async () => {
    // Every file of web/page (index.html as /), and the build with SIMD,
    // which Chromium runs.
    const pageFiles = fs.readdirSync(path.join(ROOT, 'web/page')).filter((name) => name !== 'index.html');
    const files = ['/', ...pageFiles.map((name) => `/${name}`), '/twoply-simd.js', '/twoply-simd.wasm'];
    // What the server answered, and the encodings the browser was sent
    // each file in (a 304 names none).
    const statuses = [];
    const encodings = [];
    const listen = (request, response) => response.on('finish', () => statuses.push([request.url, response.statusCode]));
    const watch = (page) => page.context().on('response', async (response) => {
      encodings.push([new URL(response.url()).pathname, (await response.allHeaders())['content-encoding']]);
    });
    pages.server.on('request', listen);
    try {
      const page = await pages.open('#four/4453', {}, { watch });
      await choose(page, { brainsize: '1' });
      await loadAll(page);
      const first = statuses.splice(0);
      for (const file of files) {
        assert.ok(first.some(([url, status]) => url === file && status === 200), `${file} was sent`);
        assert.ok(encodings.some(([url, encoding]) => url === file && encoding === 'br'), `${file} came compressed`);
      }
      await page.reload();
      await settled(page);
      await loadAll(page);
      const again = statuses.splice(0);
      for (const file of files) {
        const answers = again.filter(([url]) => url === file).map(([, status]) => status);
        assert.ok(answers.length > 0 && answers.every((status) => status === 304), `${file} on reload: ${answers}`);
      }
      await close(page);
    } finally {
      pages.server.off('request', listen);
    }
  });
});

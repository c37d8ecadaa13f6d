// The page knows no game by name: it lists, draws and plays whatever games
// the library's binding describes. Shown here with a third description made
// up in the browser (a column game with the word "fake", which the library,
// not knowing the word, plays as four in a row), as a new game of the
// library would appear: in the menu, the address, the board and the words.
// Every state the tests wait for is checked with axe-core.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { announcements, choose, close, drawnCells, record, settled, usePages } from './support.mjs';

const TEST_TIMEOUT_MS = 120_000;

const pages = usePages();

// Before the page starts: createTwoply, once the library's script defines
// it, answers with a module whose games() lists one game more and whose
// Match plays four in a row for it.
function addFakeGame() {
  let real;
  Object.defineProperty(window, 'createTwoply', {
    configurable: true,
    set(value) {
      real = value;
    },
    get() {
      return async (...args) => {
        const twoply = await real(...args);
        const games = twoply.games();
        const four = games.find((game) => game.word === 'four');
        const listed = [...games, { ...four, word: 'fake', title: 'fake board' }];
        const RealMatch = twoply.Match;
        return Object.assign(Object.create(twoply), {
          games: () => listed,
          Match: function Match(word) {
            return new RealMatch(word === 'fake' ? 'four' : word);
          },
        });
      };
    },
  });
}

async function openFaked(hash) {
  return pages.open(hash, {}, { watch: (page) => page.addInitScript(addFakeGame) });
}

describe('a game the binding lists', () => {
  test('appears in the menu, opens from its address and plays', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await openFaked('#fake/4453');
    const words = pages.twoply.games().map((game) => game.word);
    assert.deepEqual(await page.$$eval('#game option', (options) => options.map((o) => o.value)), [...words, 'fake']);
    assert.equal(await page.inputValue('#game'), 'fake');
    assert.equal(await page.getAttribute('#board', 'aria-label'), 'Fake board, 7 columns');
    assert.deepEqual(await drawnCells(page), pages.cells('four', '4453'));
    await choose(page, { mode: 'hvh' });
    await page.keyboard.press('1');
    await settled(page);
    assert.equal(await page.evaluate(() => location.hash), '#fake/44531');
    assert.equal((await announcements(page)).at(-1), 'Orange plays column 1, row 1.');
    await page.evaluate(() => {
      location.hash = '#nothing/1';
    });
    await page.waitForSelector('#notice:not([hidden])');
    const addresses = [...words, 'fake'].map((word) => `#${word}/…`);
    assert.match(await page.textContent('#notice'), new RegExp(`its games are ${addresses.slice(0, -1).join(', ')} and ${addresses.at(-1)}\\.`));
    assert.equal(await record(page), '44531', 'the game goes on');
    await close(page);
  });

  test('is chosen from the menu as a new game', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await openFaked('#tictactoe/5');
    await page.selectOption('#game', 'fake');
    await page.waitForSelector('#board.fake');
    await settled(page);
    assert.equal(await page.evaluate(() => location.hash), '#fake/');
    assert.match((await announcements(page)).at(-1), /^New game of fake board\. /);
    await close(page);
  });
});

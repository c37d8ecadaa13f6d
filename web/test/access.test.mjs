// The page played by screen reader and by keyboard, in headless Chromium:
// what it says after every move, what each column and cell is called, where
// the focus goes, and the contrast of pieces and controls in both colour
// schemes. Every state the tests wait for is checked with axe-core.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { announcements, choose, close, landed, record, settled, usePages, waitForMoves } from './support.mjs';

const TEST_TIMEOUT_MS = 120_000;
const MIN_CONTRAST = 3;
const FOUR_SIDES = ['Orange', 'Blue'];

const pages = usePages();

// What a screen reader hears for a disc dropped into the column, counted
// from the record before it.
function dropSentence(before, column) {
  const side = FOUR_SIDES[before.length % 2];
  const row = [...before].filter((c) => c === column).length + 1;
  return `${side} plays column ${column}, row ${row}.`;
}

async function lastAnnouncement(page) {
  return (await announcements(page)).at(-1);
}

function focusedMove(page) {
  return page.evaluate(() => document.activeElement?.dataset.move ?? document.activeElement?.id ?? null);
}

describe('play by screen reader', () => {
  test("each move is said with where it landed, the human's and the computer's", { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/');
    await choose(page, { brainsize: '1' });
    for (const column of ['4', '3', '5']) {
      const before = await record(page);
      await page.keyboard.press(column);
      await waitForMoves(page, before.length + 2);
      const after = await record(page);
      const reply = after.at(-1);
      assert.deepEqual((await announcements(page)).slice(-2), [
        dropSentence(before, column),
        dropSentence(before + column, reply),
      ]);
    }
    await page.keyboard.press('u');
    await settled(page);
    assert.match(await lastAnnouncement(page), /^Took back Blue's column \d and Orange's column 5\. Your move, Orange\.$/);
    await close(page);
  });

  test('the last move says the result and where the winning line lies', { timeout: TEST_TIMEOUT_MS }, async () => {
    // Each record is played up to its last move, which the test then plays.
    const endings = [
      ['four', '121212', '1', 'Orange plays column 1, row 4. Orange wins: four in column 1, rows 1 to 4.'],
      ['four', '112233', '4', 'Orange plays column 4, row 1. Orange wins: four in row 1, columns 1 to 4.'],
      ['four', '336524265334', '4', 'Orange plays column 4, row 3. Orange wins: four on a diagonal, from column 3 row 4 to column 6 row 1.'],
      ['four', '2121313', '1', 'Blue plays column 1, row 4. Blue wins: four in column 1, rows 1 to 4.'],
      ['tictactoe', '1425', '3', 'X plays cell 3, top right. X wins: three in row 1, cells 1, 2 and 3.'],
      ['tictactoe', '51946', '7', 'O plays cell 7, bottom left. O wins: three in column 1, cells 1, 4 and 7.'],
      ['tictactoe', '15236479', '8', 'X plays cell 8, bottom middle. The game is a draw.'],
    ];
    const page = await pages.open('#four/');
    await choose(page, { mode: 'hvh' });
    for (const [game, before, last, expected] of endings) {
      await page.evaluate((hash) => {
        location.hash = hash;
      }, `#${game}/${before}`);
      await page.waitForFunction((n) => location.hash.endsWith(`/${n}`), before);
      await page.keyboard.press(last);
      await page.waitForSelector('body[data-state="over"]');
      await settled(page);
      assert.equal(await lastAnnouncement(page), expected, `${game} ${before}${last}`);
    }
    await close(page);
  });

  test('each column says what it holds from the bottom up; each cell what is on it', { timeout: TEST_TIMEOUT_MS }, async () => {
    const labels = [
      ['#four/4453', 1, 'Column 1: empty'],
      ['#four/4453', 3, 'Column 3, from the bottom: Blue; 11 free'],
      ['#four/4453', 4, 'Column 4, from the bottom: Orange, Blue; 10 free'],
      ['#four/4453', 5, 'Column 5, from the bottom: Orange; 11 free'],
      ['#four/444444444444', 4, `Column 4, from the bottom: ${Array(6).fill('Orange, Blue').join(', ')}; full`],
      ['#tictactoe/59', 5, 'Cell 5, centre: X'],
      ['#tictactoe/59', 9, 'Cell 9, bottom right: O'],
      ['#tictactoe/59', 1, 'Cell 1, top left: empty'],
    ];
    const page = await pages.open('#four/');
    await choose(page, { mode: 'hvh' });
    for (const [hash, move, expected] of labels) {
      await page.evaluate((h) => {
        if (location.hash !== h) {
          location.hash = h;
        }
      }, hash);
      await page.waitForFunction((h) => location.hash === h, hash);
      await settled(page);
      assert.equal(await page.getAttribute(`#board [data-move="${move}"]`, 'aria-label'), expected, `${hash} ${move}`);
    }
    await close(page);
  });

  test("a hint is said and named on its column", { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/4453');
    await choose(page, { brainsize: '2' });
    await page.keyboard.press('h');
    await page.waitForSelector('#board .hinted');
    await settled(page);
    const hinted = await page.getAttribute('#board .hinted', 'data-move');
    assert.equal(await lastAnnouncement(page), `Hint: column ${hinted}.`);
    assert.match(await page.getAttribute('#board .hinted', 'aria-label'), /, the hint$/);
    await close(page);
  });
});

describe('play by keyboard', () => {
  test("focus stays on the board through the computer's reply, so play goes on from the keys", { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/');
    await choose(page, { brainsize: '1' });
    // The board is one stop for Tab: its first column, then the arrows.
    assert.deepEqual(await page.$$eval('#board [tabindex="0"]', (t) => t.map((e) => e.dataset.move)), ['1']);
    await page.focus('#board [tabindex="0"]');
    for (let i = 0; i < 3; ++i) {
      await page.keyboard.press('ArrowRight');
    }
    assert.equal(await focusedMove(page), '4');
    await page.keyboard.press('Enter');
    await waitForMoves(page, 2);
    assert.equal((await record(page))[0], '4');
    assert.equal(await focusedMove(page), '4', 'the column keeps the focus');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press(' ');
    await waitForMoves(page, 4);
    assert.equal((await record(page))[2], '5');
    assert.equal(await focusedMove(page), '5');
    await page.keyboard.press('Tab');
    assert.equal(await focusedMove(page), 'undo', 'Tab leaves the board in one step');
    await page.keyboard.press('Enter');
    await settled(page);
    assert.equal((await record(page)).length, 2, 'Enter on Undo took back a move and its reply');
    assert.equal(await focusedMove(page), 'undo', 'Undo keeps the focus');
    await close(page);
  });

  test('the arrow keys move along the tic-tac-toe board and stop at its edges', { timeout: TEST_TIMEOUT_MS }, async () => {
    const steps = [
      [5, 'ArrowUp', 2], [5, 'ArrowDown', 8], [5, 'ArrowLeft', 4], [5, 'ArrowRight', 6],
      [1, 'ArrowLeft', 1], [1, 'ArrowUp', 1], [3, 'ArrowRight', 3], [4, 'ArrowLeft', 4],
      [9, 'ArrowDown', 9], [8, 'Home', 1], [2, 'End', 9],
    ];
    const page = await pages.open('#tictactoe/');
    for (const [from, key, to] of steps) {
      await page.focus(`#board [data-move="${from}"]`);
      await page.keyboard.press(key);
      await settled(page);
      assert.equal(await focusedMove(page), String(to), `${key} from cell ${from}`);
      assert.equal(await page.locator('#board [tabindex="0"]').count(), 1, 'one Tab stop');
    }
    await close(page);
  });
});

// WCAG's contrast ratio of two computed colours (rgb() or rgba(), opaque).
function contrast(a, b) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

describe('contrast', () => {
  test('pieces stand out from their holes, holes and winning rings from the frame, control borders from what is around them', { timeout: TEST_TIMEOUT_MS }, async () => {
    for (const colorScheme of ['light', 'dark']) {
      // Orange has won along the bottom row; Blue's discs stand above it.
      const page = await pages.open('#four/1122334', { colorScheme });
      await landed(page);
      const four = await page.evaluate(() => {
        const look = (selector, property = 'backgroundColor') => getComputedStyle(document.querySelector(selector))[property];
        return {
          'an empty hole': look('#board .cell[data-owner=""]'),
          'an Orange disc': look('#board .piece.p0'),
          'a Blue diamond': look('#board .piece.p1'),
          'a winning hole': look('#board .cell.win'),
          'a winning disc': look('#board .cell.win .piece'),
          // The ring round a winning cell, the first colour of its shadow.
          'a winning ring': look('#board .cell.win', 'boxShadow'),
          'the frame': look('#board'),
          'the page': look('body'),
          'the settings panel': look('#settingsPanel'),
          'a select': look('#brainsize'),
          "a select's border": look('#brainsize', 'borderTopColor'),
          'a button': look('#undo'),
          "a button's border": look('#undo', 'borderTopColor'),
        };
      });
      await page.evaluate(() => {
        location.hash = '#tictactoe/59';
      });
      await page.waitForSelector('#board.tictactoe .piece.p1');
      const cross = await page.evaluate(() => {
        const look = (selector, property) => getComputedStyle(document.querySelector(selector))[property];
        return { 'a cell': look('#board .cell', 'backgroundColor'), 'an X': look('#board .piece.p0', 'color'), 'an O': look('#board .piece.p1', 'color') };
      });
      const colours = { ...four, ...cross };
      const pairs = [
        ['an Orange disc', 'an empty hole'],
        ['a Blue diamond', 'an empty hole'],
        ['a winning disc', 'a winning hole'],
        ['a winning ring', 'the frame'],
        ['a winning ring', 'an empty hole'],
        ['an empty hole', 'the frame'],
        ["a select's border", 'the settings panel'],
        ["a select's border", 'a select'],
        ["a button's border", 'the page'],
        ["a button's border", 'a button'],
        ['an X', 'a cell'],
        ['an O', 'a cell'],
      ];
      for (const [front, back] of pairs) {
        const ratio = contrast(colours[front], colours[back]);
        assert.ok(ratio >= MIN_CONTRAST, `${colorScheme}: ${front} (${colours[front]}) on ${back} (${colours[back]}) is ${ratio.toFixed(2)}:1`);
      }
      await close(page);
    }
  });
});

describe('every key says something', () => {
  test('a key that cannot act now says why', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/');
    await choose(page, { level: '1' });
    const said = async (key, expected) => {
      await page.evaluate(() => document.getElementById('announcer').replaceChildren());
      await page.keyboard.press(key);
      await page.waitForSelector('#announcer p', { state: 'attached' });
      assert.equal(await lastAnnouncement(page), expected, key);
    };
    await said('u', 'Nothing to undo: no move of yours has been played.');
    await said('8', 'There is no column 8: four in a row has columns 1 to 7.');
    await said('9', 'There is no column 9: four in a row has columns 1 to 7.');
    await said('0', 'There is no column 0: four in a row has columns 1 to 7.');
    // A hint, then the same hint again.
    await page.keyboard.press('h');
    await page.waitForSelector('#board .hinted');
    await settled(page);
    const hinted = await page.getAttribute('#board .hinted', 'data-move');
    await said('h', `The hint is still column ${hinted}.`);
    // During the computer's turn, which a slow level makes long enough.
    await choose(page, { level: '5' });
    await page.keyboard.press('4');
    await page.waitForSelector('body[data-state="thinking"]');
    await said('3', 'Wait: Blue, the computer, is to move.');
    await said('h', 'No hint now: Blue, the computer, is to move.');
    await waitForMoves(page, 2);
    await close(page);
  });

  test('R reads a row and then the rows below it, B the whole board, M the last moves', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/4453');
    await choose(page, { mode: 'hvh' });
    const readings = [
      ['r', 'Row 1: Orange in columns 4 and 5, Blue in column 3.'],
      ['r', 'Row 2: Blue in column 4.'],
      ['r', 'Row 1: Orange in columns 4 and 5, Blue in column 3.'],
      ['b', 'Four in a row after 4 moves, rows from the bottom. Row 1: Orange in columns 4 and 5, Blue in column 3. Row 2: Blue in column 4. Rows 3 to 12 are empty.'],
      ['m', 'The 4 moves: 1. Orange column 4, 2. Blue column 4, 3. Orange column 5, 4. Blue column 3.'],
      // Another key in between: R starts again at the last move's row.
      ['r', 'Row 1: Orange in columns 4 and 5, Blue in column 3.'],
    ];
    for (const [key, expected] of readings) {
      await page.keyboard.press(key);
      assert.equal(await lastAnnouncement(page), expected, key);
    }
    await page.keyboard.press('4');
    await settled(page);
    await page.keyboard.press('r');
    assert.equal(await lastAnnouncement(page), 'Row 3: Orange in column 4.', "the new last move's row");
    await page.evaluate(() => {
      location.hash = '#tictactoe/5913';
    });
    await page.waitForSelector('#board.tictactoe');
    await settled(page);
    await page.keyboard.press('b');
    assert.equal(
      await lastAnnouncement(page),
      'Tic-tac-toe after 4 moves, rows from the top. Row 1: X, empty, O. Row 2: empty, X, empty. Row 3: empty, empty, O.',
    );
    await page.keyboard.press('m');
    assert.equal(await lastAnnouncement(page), 'The 4 moves: 1. X cell 5, 2. O cell 9, 3. X cell 1, 4. O cell 3.');
    await close(page);
  });
});

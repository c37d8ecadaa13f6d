// The page end to end in headless Chromium: games played by clicks and keys,
// the computer's answers, undo, the hint, the analysis, the address, and
// tic-tac-toe at full depth. Expected values come from the same binding
// loaded under node. Every state the tests wait for is checked with
// axe-core. Screenshots land in build/web/artifacts.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  choose,
  close,
  drawnCells,
  landed,
  playable,
  record,
  screenshotPath,
  settled,
  state,
  usePages,
  waitForMoves,
} from './support.mjs';

const TEST_TIMEOUT_MS = 180_000;
const FOUR_HEIGHT = 12;

const pages = usePages();
const open = (hash, options) => pages.open(hash, options);
const libraryCells = (game, moves) => pages.cells(game, moves);
const libraryAsk = (game, moves, ask) => pages.ask(game, moves, ask);

describe('the page', () => {
  test('four in a row played by clicks to a result; the computer answers every move legally', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await open('#four/');
    await choose(page, { brainsize: '3' });
    // The human tries the middle columns first; the computer must still
    // answer each move with a disc in a column that had room.
    const preference = [4, 3, 5, 2, 6, 1, 7];
    let moves = '';
    let sawThinking = false;
    let sawFalling = false;
    for (let turn = 0; (await state(page)).state !== 'over'; ++turn) {
      assert.ok(turn < 42, 'the game ends');
      const enabled = await playable(page);
      const column = preference.find((c) => enabled.includes(c));
      await page.click(`#board .column[data-move="${column}"]`);
      sawThinking ||= await page.evaluate(() => document.body.dataset.state === 'thinking');
      sawFalling ||= (await page.locator('#board .piece.falling').count()) === 1;
      await waitForMoves(page, moves.length + 2);
      const now = await record(page);
      assert.equal(now.slice(0, moves.length + 1), moves + column, 'the click played its column');
      if (now.length === moves.length + 2) {
        const reply = Number(now.at(-1));
        const before = now.slice(0, -1);
        assert.ok(reply >= 1 && reply <= 7, `the computer's move ${reply} is a column`);
        assert.ok([...before].filter((c) => Number(c) === reply).length < FOUR_HEIGHT, `column ${reply} had room`);
      }
      moves = now;
      assert.deepEqual(await drawnCells(page), libraryCells('four', moves), `the board of ${moves}`);
      if (turn === 3) {
        await landed(page);
        await page.screenshot({ path: screenshotPath('four-in-progress') });
      }
    }
    assert.ok(sawThinking, 'the page showed that the computer was thinking');
    assert.ok(sawFalling, 'a played disc falls into its column');

    const { result } = await state(page);
    assert.equal(result, libraryAsk('four', moves, (m) => m.result()));
    assert.match(await page.textContent('#status'), result === 2 ? /Draw/ : /wins/);
    // The marks show once the last disc has landed.
    await landed(page);
    if (result !== 2) {
      const winning = await page.$$eval('#board .cell.win', (cells) => cells.map((cell) => cell.dataset.owner));
      assert.ok(winning.length >= 4, 'the winning line is marked');
      assert.ok(winning.every((owner) => owner === String(result)), "the line is the winner's");
    }
    assert.equal(await page.locator('#board .cell.last').count(), 1, 'the last move is marked');
    assert.deepEqual(await playable(page), [], 'no move after the end');
    await page.screenshot({ path: screenshotPath('four-result') });
    await close(page);
  });

  test('keys play, undo takes back the reply and the move, and the address follows', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await open('#four/4453');
    await page.keyboard.press('1');
    await waitForMoves(page, 6);
    assert.equal((await record(page)).slice(0, 5), '44531');
    await page.click('#undo');
    await settled(page);
    assert.equal(await record(page), '4453');
    assert.deepEqual(await drawnCells(page), libraryCells('four', '4453'));
    await page.keyboard.press('u');
    await settled(page);
    assert.equal(await record(page), '44');
    assert.equal(await page.textContent('#record'), '44');
    assert.deepEqual(await drawnCells(page), libraryCells('four', '44'));
    await close(page);
  });

  test('human against human: both sides move by hand and no computer answers', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await open('#four/');
    await choose(page, { mode: 'hvh' });
    await page.click('#board .column[data-move="4"]');
    await page.click('#board .column[data-move="4"]');
    await page.keyboard.press('5');
    await settled(page);
    assert.equal(await record(page), '445');
    assert.deepEqual(await drawnCells(page), libraryCells('four', '445'));
    await page.click('#undo');
    assert.equal(await record(page), '44');
    await close(page);
  });

  test("the hint marks the move the library chooses for the side to move", { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await open('#four/4453');
    await choose(page, { brainsize: '4', search: 'alphabeta' });
    await page.click('#hint');
    await page.waitForSelector('#board .column.hinted');
    await settled(page);
    const hinted = await page.$$eval('#board .column.hinted', (columns) => columns.map((c) => Number(c.dataset.move)));
    const expected = libraryAsk('four', '4453', (m) => m.computerMove(4, false));
    assert.deepEqual(hinted, [expected]);
    assert.match(await page.textContent('#hintText'), new RegExp(`column ${expected}`));
    assert.ok((await playable(page)).includes(expected), 'the hint is a legal move');
    await close(page);
  });

  test('the analysis shows a bar with the library score for every legal move', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await open('#four/444444444444');
    for (const search of ['alphabeta', 'minimax']) {
      await choose(page, { brainsize: '3', search });
      await page.check('#showAnalysis');
      await page.waitForSelector('#bars li');
      await settled(page);
      const bars = await page.$$eval('#bars li', (items) =>
        items.map((item) => ({ move: Number(item.dataset.move), score: Number(item.dataset.score) })),
      );
      const expected = libraryAsk('four', '444444444444', (m) => m.analysis(3, search === 'minimax'));
      expected.sort((a, b) => a.move - b.move);
      assert.deepEqual(bars, expected, `${search} scores`);
      assert.ok(!bars.some((bar) => bar.move === 4), 'the full column has no bar');
      await page.uncheck('#showAnalysis');
    }
    await close(page);
  });

  test('an address opens its position, also after a reload and when it changes', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await open('#four/4453');
    assert.deepEqual(await drawnCells(page), libraryCells('four', '4453'));
    await page.reload();
    await settled(page);
    assert.equal(await record(page), '4453');
    assert.deepEqual(await drawnCells(page), libraryCells('four', '4453'));
    assert.equal(await page.inputValue('#game'), 'four');

    await page.evaluate(() => {
      location.hash = '#tictactoe/59';
    });
    await page.waitForSelector('#board.tictactoe');
    await settled(page);
    assert.equal(await record(page), '59');
    assert.deepEqual(await drawnCells(page), libraryCells('tictactoe', '59'));
    assert.deepEqual(
      await page.$$eval('#board .cell', (cells) => cells.map((cell) => cell.textContent)),
      ['', '', '', '', 'X', '', '', '', 'O'],
    );
    await page.screenshot({ path: screenshotPath('tictactoe-in-progress') });
    await close(page);
  });

  // Scripted human lines: at each turn the human takes the first free cell
  // of its list. The computer, searching the whole game, must never lose.
  const lines = [
    { computerSide: '1', cells: [5, 1, 9, 3, 7, 2, 4, 6, 8] },
    { computerSide: '1', cells: [1, 9, 3, 7, 5, 2, 4, 6, 8] },
    { computerSide: '1', cells: [2, 4, 6, 8, 5, 1, 3, 7, 9] },
    { computerSide: '1', cells: [1, 2, 3, 4, 5, 6, 7, 8, 9] },
    { computerSide: '0', cells: [5, 1, 3, 7, 9, 2, 4, 6, 8] },
    { computerSide: '0', cells: [1, 2, 3, 4, 5, 6, 7, 8, 9] },
    { computerSide: '0', cells: [9, 8, 7, 6, 5, 4, 3, 2, 1] },
  ];
  for (const { computerSide, cells } of lines) {
    const who = computerSide === '1' ? 'first' : 'second';
    test(`tic-tac-toe at full depth never loses to the human moving ${who} with ${cells.join('')}`, { timeout: TEST_TIMEOUT_MS }, async () => {
      const page = await open('#tictactoe/');
      await choose(page, { brainsize: '9', computerSide });
      const human = 1 - Number(computerSide);
      while ((await state(page)).state !== 'over') {
        const moves = await record(page);
        const free = cells.find((cell) => !moves.includes(String(cell)));
        await page.click(`#board .cell[data-move="${free}"]`);
        await waitForMoves(page, moves.length + 2);
      }
      const moves = await record(page);
      const { result } = await state(page);
      assert.equal(result, libraryAsk('tictactoe', moves, (m) => m.result()));
      assert.notEqual(result, human, `the human won with ${moves}`);
      await close(page);
    });
  }

  test('computer against computer plays tic-tac-toe at full depth to a draw', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await open('#tictactoe/');
    await choose(page, { brainsize: '9', mode: 'cvc' });
    await page.waitForSelector('body[data-state="over"]', { timeout: 60_000 });
    const moves = await record(page);
    assert.equal(moves.length, 9);
    assert.equal((await state(page)).result, 2);
    assert.match(await page.textContent('#status'), /Draw/);
    await close(page);
  });

  test('the sides differ in shape as well as colour, in the light and the dark scheme', { timeout: TEST_TIMEOUT_MS }, async () => {
    const backgrounds = [];
    for (const colorScheme of ['light', 'dark']) {
      const page = await open('#four/4453', { colorScheme });
      await page.check('#showAnalysis');
      await page.waitForSelector('#bars li');
      await settled(page);
      const look = await page.evaluate(() => {
        const style = (selector) => getComputedStyle(document.querySelector(selector));
        return {
          background: style('body').backgroundColor,
          round: style('#board .piece.p0').borderRadius,
          diamond: style('#board .piece.p1').clipPath,
        };
      });
      assert.equal(look.round, '50%', 'the first side plays round discs');
      assert.match(look.diamond, /polygon/, 'the second side plays diamonds');
      backgrounds.push(look.background);
      await page.click('#hint');
      await page.waitForSelector('#board .hinted');
      await settled(page);
      await page.screenshot({ path: screenshotPath(`four-analysis-${colorScheme}`), fullPage: true });
      await close(page);
    }
    assert.notEqual(backgrounds[0], backgrounds[1], 'the page follows the colour scheme');
  });
});

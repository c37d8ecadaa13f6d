// Looking back through a game and what the page shows when one ends, in
// headless Chromium: the move list and its steps (buttons, keys and the
// address #word/record@step), the result beside the board with a new game
// and a rematch, the tally of the games since the page opened, and the
// piece shown where a move would land. Every state the tests wait for is
// checked with axe-core.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { announcements, choose, close, drawnCells, landed, playable, record, screenshotPath, settled, state, usePages } from './support.mjs';

const TEST_TIMEOUT_MS = 120_000;

const pages = usePages();

const hash = (page) => page.evaluate(() => location.hash);
const lastAnnouncement = async (page) => (await announcements(page)).at(-1);

function moveList(page) {
  return page.$$eval('#moveList button', (buttons) => buttons.map((b) => [b.textContent, b.getAttribute('aria-current')]));
}

describe('the move list', () => {
  test('lists every move; a move, the step buttons and the keys show the position after it, and the address says which', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/4453');
    await choose(page, { mode: 'hvh' });
    assert.deepEqual(await moveList(page), [
      ['1. Orange column 4', null],
      ['2. Blue column 4', null],
      ['3. Orange column 5', null],
      ['4. Blue column 3', 'step'],
    ]);
    // Each way of stepping, and where it leaves the game.
    const steps = [
      [() => page.click('#moveList li:nth-child(2) button'), '#four/4453@2', 2],
      [() => page.keyboard.press(','), '#four/4453@1', 1],
      [() => page.click('#stepFirst'), '#four/4453@0', 0],
      [() => page.keyboard.press(','), '#four/4453@0', 0],
      [() => page.keyboard.press('.'), '#four/4453@1', 1],
      [() => page.click('#stepForward'), '#four/4453@2', 2],
      [() => page.click('#stepLast'), '#four/4453', 4],
    ];
    for (const [step, expected, moves] of steps) {
      await step();
      await page.waitForFunction((h) => location.hash === h, expected);
      await settled(page);
      await landed(page);
      assert.deepEqual(await drawnCells(page), pages.cells('four', '4453'.slice(0, moves)), expected);
      assert.equal(await page.getAttribute('#stepFirst', 'aria-disabled'), String(moves === 0), `${expected}: the first step`);
      assert.equal(await page.getAttribute('#stepLast', 'aria-disabled'), String(moves === 4), `${expected}: the last step`);
      if (moves < 4) {
        assert.deepEqual(await playable(page), [], `${expected}: no move while looking back`);
        assert.equal(await page.textContent('#status'), moves === 0 ? 'The start of the game, before move 1 of 4.' : `After move ${moves} of 4.`);
      }
    }
    assert.equal(await lastAnnouncement(page), 'Move 4 of 4, Blue column 3, row 1: the game as it stands. Orange to move.');
    await close(page);
  });

  test('an address with a step opens the game there; a move while looking back is refused and said', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/4453@1');
    assert.deepEqual(await drawnCells(page), pages.cells('four', '4'));
    assert.equal(await record(page), '4453@1');
    await page.keyboard.press('1');
    assert.equal(await lastAnnouncement(page), 'You are looking back at move 1 of 4: step to the end to play.');
    assert.equal(await hash(page), '#four/4453@1', 'nothing was played');
    await page.keyboard.press('.');
    await page.waitForFunction(() => location.hash === '#four/4453@2');
    assert.equal(await lastAnnouncement(page), 'Move 2 of 4, Blue column 4, row 2.');
    await close(page);
  });
});

describe('the end of a game', () => {
  test('the result stands beside the board with New game and Rematch; the tally counts the games', { timeout: TEST_TIMEOUT_MS }, async () => {
    for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }]) {
      const page = await pages.open('#four/112233', { viewport });
      await page.evaluate(() => {
        document.getElementById('settingsPanel').open = true;
      });
      await choose(page, { level: '1' });
      assert.equal(await page.isVisible('#banner'), false, 'no result while the game goes on');
      await page.keyboard.press('4');
      await page.waitForSelector('body[data-state="over"]');
      await settled(page);
      await landed(page);
      assert.equal(await page.innerText('#status'), 'Orange ● (you) wins: four in row 1.');
      assert.equal(await page.isVisible('#again'), true);
      assert.equal(await page.isVisible('#rematch'), true);
      assert.equal(await page.textContent('#tally'), 'Games this visit: you 1 · draws 0');
      // Taken back and won again, the game still counts once.
      await page.click('#undo');
      await settled(page);
      await page.keyboard.press('4');
      await page.waitForSelector('body[data-state="over"]');
      await settled(page);
      await landed(page);
      assert.equal(await page.textContent('#tally'), 'Games this visit: you 1 · draws 0', 'an undone end counts no more');
      await page.screenshot({ path: screenshotPath(`four-over-${viewport.width}`) });
      // A rematch changes the sides: the computer now moves first.
      await page.click('#rematch');
      await page.waitForFunction(() => location.hash.length === '#four/1'.length);
      await settled(page);
      assert.equal(await page.inputValue('#computerSide'), '0');
      assert.equal(await page.isVisible('#banner'), false);
      assert.equal(await page.textContent('#tally'), '', 'the tally shows with a result');
      await close(page);
    }
  });

  test('human against human: the tally counts by side, and New game starts again', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/');
    await choose(page, { mode: 'hvh' });
    for (const game of ['1212121', '21212131']) {
      for (const move of game) {
        await page.keyboard.press(move);
      }
      await page.waitForSelector('body[data-state="over"]');
      await settled(page);
      if (game === '1212121') {
        assert.equal(await page.isVisible('#rematch'), false, 'a rematch is against the computer');
        await page.click('#again');
        await settled(page);
        assert.equal(await record(page), '');
      }
    }
    assert.equal(await page.textContent('#tally'), 'Games this visit: Orange 1 · Blue 1 · draws 0');
    assert.equal((await state(page)).result, 1);
    await close(page);
  });
});

describe('the pointer', () => {
  test('a hovered column shows the mover\'s piece in the cell it would fill', { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await pages.open('#four/4453');
    await choose(page, { mode: 'hvh' });
    const ghost = () => page.$$eval('#board .cell', (cells) => cells.flatMap((cell) => {
      const style = getComputedStyle(cell, '::before');
      return style.content === 'none' || style.content === 'normal' ? [] : [[Number(cell.dataset.index), style.backgroundColor]];
    }));
    assert.deepEqual(await ghost(), [], 'nothing without the pointer');
    await page.hover('#board .column[data-move="4"]');
    const shown = await ghost();
    // Column 4 holds two discs: the third lands in row 3 from the bottom.
    assert.deepEqual(shown.map(([index]) => index), [9 * 7 + 3]);
    const orange = await page.evaluate(() => getComputedStyle(document.querySelector('#board .piece.p0')).backgroundColor);
    assert.equal(shown[0][1], orange, "the piece is Orange's, who is to move");
    await page.keyboard.press('4');
    await settled(page);
    await page.hover('#board .column[data-move="1"]');
    await page.hover('#board .column[data-move="4"]');
    assert.deepEqual((await ghost()).map(([index]) => index), [8 * 7 + 3], 'one row higher for Blue');
    await close(page);
  });
});

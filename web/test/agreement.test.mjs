// The binding compiled to WebAssembly against the native library: the same
// positions must give the same board, result, computer moves and analysis
// scores, for both searches and every brain size of the table. The native
// side is web/tools/agreement_table, which uses the library's classes
// directly; this side goes through the binding the page uses.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { before, describe, test } from 'node:test';

import { loadTwoply, NATIVE_TABLE, POSITIONS } from './support.mjs';

const BRAINS = { four: 5, tictactoe: 9 };

function positions() {
  return fs
    .readFileSync(POSITIONS, 'utf8')
    .split('\n')
    .filter((line) => line.trim() !== '' && !line.startsWith('#'))
    .map((line) => {
      const [game, record] = line.trim().split(/\s+/);
      return { game, record };
    });
}

// The lines of the native program's table, made through the binding.
function bindingTable(twoply) {
  const lines = [];
  for (const { game, record } of positions()) {
    const match = new twoply.Match(game);
    const moves = record === '-' ? '' : record;
    assert.equal(match.playRecord(moves), moves.length, `${game} ${record} replays`);
    const prefix = `${game} ${record} `;
    const board = match.cells().map((cell) => (cell < 0 ? '.' : String(cell))).join('');
    lines.push(`${prefix}board ${board}`);
    lines.push(`${prefix}result ${match.result()}`);
    if (match.result() === -1) {
      for (const minimax of [false, true]) {
        for (let brainsize = 1; brainsize <= BRAINS[game]; ++brainsize) {
          // The page's one call for a computer's move (the worker's).
          const move = match.move(minimax ? 'minimax' : 'alphabeta', brainsize, 0, undefined);
          const scores = match
            .analysis(brainsize, minimax)
            .map(({ move: m, score }) => ` ${m}:${score}`)
            .join('');
          lines.push(`${prefix}${minimax ? 'minimax' : 'alphabeta'} ${brainsize} move ${move} scores${scores}`);
        }
      }
    }
    match.delete();
  }
  return lines;
}

describe('the WebAssembly binding', () => {
  let twoply;
  before(async () => {
    twoply = await loadTwoply();
  });

  test('agrees with the native library on every position of the table', () => {
    const native = execFileSync(NATIVE_TABLE, [POSITIONS], { encoding: 'utf8' }).trimEnd().split('\n');
    const wasm = bindingTable(twoply);
    assert.ok(native.length > positions().length * 2, 'the native table has analysis lines');
    for (let i = 0; i < Math.max(native.length, wasm.length); ++i) {
      assert.equal(wasm[i], native[i], `line ${i + 1} of the table`);
    }
  });

  // The other settings of the same call: with a time, an exact search
  // deepens to the end of tic-tac-toe (its brain size plays no part) and
  // plays what one search to that depth plays; the expert plays a legal
  // move, also when it is asked to stop at once.
  test('one call plays every kind of computer the page offers', () => {
    const match = new twoply.Match('tictactoe');
    assert.equal(match.playRecord('5'), 1);
    for (const search of ['alphabeta', 'minimax']) {
      const full = match.computerMove(8, search === 'minimax');
      assert.equal(match.move(search, 1, 100, undefined), full, `${search} within 100 s`);
    }
    const legal = match.allowedMoves();
    assert.ok(legal.includes(match.move('expert', 0, 0.05, undefined)), 'the expert in 0.05 s');
    assert.equal(match.record(), '5', 'asking for a move plays none');
    match.delete();
    const four = new twoply.Match('four');
    let asked = 0;
    const stopped = four.move('expert', 0, 60, () => {
      asked += 1;
      return true;
    });
    assert.ok(four.allowedMoves().includes(stopped), 'the expert stopped at once');
    assert.ok(asked > 0, 'the stop was asked');
    four.delete();
  });

  // What the binding adds to the library: move numbers, the record, undo,
  // and the cells it marks. Each case: a record played in, then a move that
  // must be refused (the record stays) or accepted.
  const moveCases = [
    { game: 'four', record: '444444444444', move: 4, accepted: false, why: 'a full column' },
    { game: 'four', record: '', move: 0, accepted: false, why: 'column 0' },
    { game: 'four', record: '', move: 8, accepted: false, why: 'column 8' },
    { game: 'four', record: '1212121', move: 3, accepted: false, why: 'a move after a win' },
    { game: 'four', record: '4444444444443', move: 3, accepted: true, why: 'the next column' },
    { game: 'tictactoe', record: '5', move: 5, accepted: false, why: 'a taken cell' },
    { game: 'tictactoe', record: '123457698', move: 1, accepted: false, why: 'a move on a full board' },
    { game: 'tictactoe', record: '5', move: 9, accepted: true, why: 'a free cell' },
  ];
  for (const { game, record, move, accepted, why } of moveCases) {
    test(`${game}: ${why} is ${accepted ? 'accepted' : 'refused'}`, () => {
      const match = new twoply.Match(game);
      assert.equal(match.playRecord(record), record.length);
      assert.equal(match.play(move), accepted);
      assert.equal(match.record(), accepted ? record + move : record);
      match.delete();
    });
  }

  test('a record stops at its first illegal move, and undo replays the rest', () => {
    const match = new twoply.Match('tictactoe');
    assert.equal(match.playRecord('1559'), 2, 'the second 5 is refused');
    assert.equal(match.record(), '15');
    match.undo();
    assert.equal(match.record(), '1');
    assert.deepEqual(match.cells(), [0, -1, -1, -1, -1, -1, -1, -1, -1]);
    assert.equal(match.sideToMove(), 1);
    assert.equal(match.lastCell(), 0);
    match.undo();
    match.undo();
    assert.equal(match.record(), '');
    assert.equal(match.lastCell(), -1);
    match.delete();
  });

  // Display cells are numbered row by row from the top left: in four in a
  // row, row 11 is the bottom.
  const lineCases = [
    { game: 'four', record: '1212121', last: 8 * 7, line: [56, 63, 70, 77] },
    { game: 'four', record: '12233434474', last: 8 * 7 + 3, line: [59, 65, 71, 77] },
    { game: 'four', record: '1122334', last: 11 * 7 + 3, line: [77, 78, 79, 80] },
    { game: 'tictactoe', record: '14253', last: 2, line: [0, 1, 2] },
    { game: 'tictactoe', record: '123456879', last: 8, line: [0, 4, 8] },
    { game: 'tictactoe', record: '123457698', last: 7, line: [] },
    { game: 'four', record: '4453', last: 11 * 7 + 2, line: [] },
  ];
  for (const { game, record, last, line } of lineCases) {
    test(`${game} ${record}: the last move and the winning line`, () => {
      const match = new twoply.Match(game);
      match.playRecord(record);
      assert.equal(match.lastCell(), last);
      assert.deepEqual([...match.winningCells()].sort((a, b) => a - b), line);
      match.delete();
    });
  }
});

// Owns the game in words, for the eye and for screen readers: the sides and
// their shapes, moves, where a move landed, a winning line, the result and
// whose turn it is. Nothing here changes the page but showText.

import { listed, page } from './state.js';
import { isComputer, settings } from './settings.js';

// The sides of each move shape, with the shapes that stand beside their
// names (X and O are their own names).
const SIDES = {
  column: [
    { name: 'Orange', icon: '●' },
    { name: 'Blue', icon: '◆' },
  ],
  cell: [
    { name: 'X', icon: 'X' },
    { name: 'O', icon: 'O' },
  ],
};
const SHAPE_ICONS = SIDES.column.map((side) => side.icon);
const SHAPES = new RegExp(`([${SHAPE_ICONS.join('')}])`);
const COUNT_WORDS = ['no', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten'];
// The places of a row and of a column three cells long.
const THREE_COLUMNS = ['left', 'middle', 'right'];
const THREE_ROWS = ['top', 'middle', 'bottom'];

const countWord = (n) => COUNT_WORDS[n] ?? String(n);

export function isColumnGame() {
  return page.game.shape === 'column';
}

export function sides() {
  return SIDES[page.game.shape];
}

export function sideName(side) {
  return sides()[side].name;
}

// The name with its shape, for the eye.
export function sideLabel(side) {
  const { name, icon } = sides()[side];
  return name === icon ? name : `${name} ${icon}`;
}

export function moveName(move) {
  return `${page.game.noun} ${move}`;
}

// Who a side is, when a human plays the computer.
function whose(side) {
  return settings().mode === 'hvc' ? (isComputer(side) ? ' (computer)' : ' (you)') : '';
}

// The row and column of a display index, both from 1. A column game counts
// its rows from the bottom, as a player counts them; a cell game from the
// top, as its cells are numbered.
export function placeOf(index) {
  const { width, height } = page.game;
  const h = Math.floor(index / width);
  return { column: (index % width) + 1, row: isColumnGame() ? height - h : h + 1 };
}

export function indexOf(row, column) {
  const { width, height } = page.game;
  const h = isColumnGame() ? height - row : row - 1;
  return h * width + column - 1;
}

// Where a move landed: a column game's row, or a cell's place on a board
// three wide and high ("top right"), else its row and column.
export function landedWords(index) {
  const { row, column } = placeOf(index);
  if (isColumnGame()) {
    return `row ${row}`;
  }
  const { width, height } = page.game;
  if (width === 3 && height === 3) {
    const place = `${THREE_ROWS[row - 1]} ${THREE_COLUMNS[column - 1]}`;
    return place === 'middle middle' ? 'centre' : place;
  }
  return `row ${row}, column ${column}`;
}

// How a line of cells lies: { short } for the status, { long } for the log,
// "four in row 1" and "four in row 1, columns 1 to 4".
function lineWords(indices) {
  const places = indices.map(placeOf).sort((a, b) => a.column - b.column || a.row - b.row);
  const count = countWord(page.game.line);
  const cells = () => listed(indices.map((index) => index + 1).sort((a, b) => a - b).map(String));
  const first = places[0];
  const last = places.at(-1);
  const lines = indices.length > page.game.line;
  const detail = (columnWords) => (isColumnGame() ? columnWords : `cells ${cells()}`);
  if (!lines && places.every((p) => p.row === first.row)) {
    return { short: `${count} in row ${first.row}`, long: `${count} in row ${first.row}, ${detail(`columns ${first.column} to ${last.column}`)}` };
  }
  if (!lines && places.every((p) => p.column === first.column)) {
    const [low, high] = [first.row, last.row].sort((a, b) => a - b);
    return { short: `${count} in column ${first.column}`, long: `${count} in column ${first.column}, ${detail(`rows ${low} to ${high}`)}` };
  }
  const step = Math.sign(places[1].row - first.row);
  if (!lines && places.every((p, i) => p.column === first.column + i && p.row === first.row + i * step)) {
    const from = `from column ${first.column} row ${first.row} to column ${last.column} row ${last.row}`;
    return { short: `${count} on a diagonal`, long: `${count} on a diagonal, ${detail(from)}` };
  }
  const all = isColumnGame() ? listed(places.map((p) => `column ${p.column} row ${p.row}`)) : `cells ${cells()}`;
  return { short: `${countWord(page.game.line)} in a row, twice`, long: `lines through ${all}` };
}

// The result in words, { short, long }, or null while the game goes on.
export function resultWords() {
  const match = page.match;
  const result = match.result();
  if (result === 2) {
    return { short: 'Draw.', long: 'The game is a draw.' };
  }
  if (result !== 0 && result !== 1) {
    return null;
  }
  const cells = match.winningCells();
  const line = cells.length > 0 ? lineWords(cells) : { short: '', long: '' };
  const how = (words) => (words ? `: ${words}` : '');
  return {
    short: `${sideLabel(result)}${whose(result)} wins${how(line.short)}.`,
    long: `${sideName(result)}${whose(result)} wins${how(line.long)}.`,
  };
}

// The move just played, where it landed, and the result if it ended the
// game.
export function moveSentence(side, move) {
  const landed = landedWords(page.match.lastCell());
  return [`${sideName(side)} plays ${moveName(move)}, ${landed}.`, resultWords()?.long].filter(Boolean).join(' ');
}

export function turnSentence() {
  const match = page.match;
  if (match.result() !== -1) {
    return resultWords().long;
  }
  const side = match.sideToMove();
  if (isComputer(side)) {
    return `${sideName(side)}, the computer, moves.`;
  }
  return settings().mode === 'hvh' ? `${sideName(side)} to move.` : `Your move, ${sideName(side)}.`;
}

// Shows the text with the sides' shapes in their colours and hidden from
// screen readers, which read the names beside them.
export function showText(element, text) {
  const parts = text.split(SHAPES).map((part, i) => {
    if (i % 2 === 0) {
      return part;
    }
    const shape = document.createElement('span');
    shape.className = `side-mark p${SHAPE_ICONS.indexOf(part)}`;
    shape.setAttribute('aria-hidden', 'true');
    shape.textContent = part;
    return shape;
  });
  element.replaceChildren(...parts);
}

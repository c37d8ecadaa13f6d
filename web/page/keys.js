// Owns the page's keys and what the page says: the log screen readers read
// (announce), the notice until the player's next action, and the readings
// of the R, B and M keys (a row, the board, the last moves).

import { $, capitalized, listed, page } from './state.js';
import { indexOf, isColumnGame, moveName, placeOf, sideName } from './words.js';
import { shownMatch, shownRecord } from './board.js';
import { askHint } from './analysis.js';
import { humanMove, stepTo, undo } from './turns.js';

const ANNOUNCEMENTS_KEPT = 5;
// The moves that the M key reads.
const MOVES_READ = 6;

// Says the text to screen readers: each line added to the log is read once.
export function announce(text) {
  const log = $('announcer');
  const line = document.createElement('p');
  line.textContent = text;
  log.append(line);
  while (log.childElementCount > ANNOUNCEMENTS_KEPT) {
    log.firstElementChild.remove();
  }
}

// A notice stays on the page until the player's next action.
export function setNotice(text) {
  page.notice = text;
  announce(text);
}

export function playerActed() {
  page.notice = '';
}

// The owners of one row, grouped: "Orange in columns 3 and 4, Blue in
// column 5" (a column game), "X, empty, O" (a cell game), or "empty".
function rowWords(row, cells) {
  const { width } = page.game;
  const owners = [];
  for (let column = 1; column <= width; ++column) {
    owners.push(cells[indexOf(row, column)]);
  }
  if (owners.every((owner) => owner < 0)) {
    return 'empty';
  }
  if (!isColumnGame()) {
    return owners.map((owner) => (owner < 0 ? 'empty' : sideName(owner))).join(', ');
  }
  const groups = [0, 1]
    .map((side) => {
      const columns = owners.flatMap((owner, i) => (owner === side ? [String(i + 1)] : []));
      return columns.length === 0 ? '' : `${sideName(side)} in ${columns.length > 1 ? 'columns' : 'column'} ${listed(columns)}`;
    })
    .filter(Boolean);
  return groups.join(', ');
}

function rowSentence(row, cells) {
  return `Row ${row}: ${rowWords(row, cells)}.`;
}

// The whole board, row by row in the order the rows are counted; a column
// game's empty rows above the highest piece are said at once.
function boardSentence() {
  const match = shownMatch();
  const cells = match.cells();
  const { height, title } = page.game;
  const order = isColumnGame() ? 'rows from the bottom' : 'rows from the top';
  const parts = [`${capitalized(title)} after ${match.moveCount()} ${match.moveCount() === 1 ? 'move' : 'moves'}, ${order}.`];
  let highest = 0;
  for (let row = 1; row <= height; ++row) {
    if (rowWords(row, cells) !== 'empty') {
      highest = row;
    }
  }
  const spoken = isColumnGame() ? highest : height;
  for (let row = 1; row <= spoken; ++row) {
    parts.push(rowSentence(row, cells));
  }
  if (spoken < height) {
    parts.push(spoken + 1 === height ? `Row ${height} is empty.` : `Rows ${spoken + 1} to ${height} are empty.`);
  }
  return parts.join(' ');
}

// The last moves of the game as it is shown, numbered.
function movesSentence() {
  const record = shownRecord();
  if (record === '') {
    return 'No moves yet.';
  }
  const first = Math.max(0, record.length - MOVES_READ);
  const moves = [...record.slice(first)].map((move, i) => `${first + i + 1}. ${sideName((first + i) % 2)} ${moveName(move)}`);
  const what = record.length > MOVES_READ ? `The last ${MOVES_READ} of ${record.length} moves` : record.length === 1 ? 'The move' : `The ${record.length} moves`;
  return `${what}: ${moves.join(', ')}.`;
}

// The R key: first the row of the last move, then each row below it in
// turn; from the bottom row it goes back to the top (a column game's
// highest row that holds a piece).
function readRow() {
  const match = shownMatch();
  const cells = match.cells();
  const { height } = page.game;
  let row;
  if (page.rowRead === null) {
    row = match.lastCell() < 0 ? 1 : placeOf(match.lastCell()).row;
  } else if (!isColumnGame()) {
    row = (page.rowRead % height) + 1;
  } else if (page.rowRead > 1) {
    row = page.rowRead - 1;
  } else {
    row = 1;
    for (let r = 1; r <= height; ++r) {
      if (rowWords(r, cells) !== 'empty') {
        row = r;
      }
    }
  }
  announce(rowSentence(row, cells));
  return row;
}

// The page's keys, each answered in the log: digits play, U undoes, H asks
// for a hint, R reads a row, B the board, M the last moves, and the comma
// and full stop step back and forth through the game.
export function onKey(event) {
  if (event.ctrlKey || event.metaKey || event.altKey || event.repeat) {
    return;
  }
  const tag = event.target.tagName;
  if (tag === 'SELECT' || tag === 'INPUT' || tag === 'TEXTAREA') {
    return;
  }
  const key = event.key.toLowerCase();
  const reading = key === 'r';
  if (/^[0-9]$/.test(key)) {
    event.preventDefault();
    humanMove(Number(key));
  } else if (key === 'u') {
    undo();
  } else if (key === 'h') {
    askHint();
  } else if (reading) {
    page.rowRead = readRow();
  } else if (key === 'b') {
    announce(boardSentence());
  } else if (key === 'm') {
    announce(movesSentence());
  } else if (key === ',') {
    stepTo((page.view?.step ?? page.match.moveCount()) - 1);
  } else if (key === '.') {
    stepTo((page.view?.step ?? page.match.moveCount()) + 1);
  }
  if (!reading && key.length === 1) {
    page.rowRead = null;
  }
}

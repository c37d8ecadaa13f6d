// Owns the board: its buttons (a column or a cell each, from the game's
// description), the pieces drawn from the game as shown, a disc's fall, the
// marks of the last move and the winning line, and moving along the board by
// the arrow keys.

import { $, capitalized, page, setEnabled, sleep } from './state.js';
import { isHumanTurn } from './settings.js';
import { isColumnGame, landedWords, placeOf, sideName, sides } from './words.js';
import { shownHint } from './status.js';
import { humanMove } from './turns.js';

// A disc falls for this long plus a little per row; a mark in a cell grows.
const FALL_BASE_MS = 120;
const FALL_PER_ROW_MS = 35;
const APPEAR_MS = 180;
// A fall that the browser does not run (a hidden tab) ends by the clock.
const FALL_SLACK_MS = 100;

const REDUCED_MOTION = '(prefers-reduced-motion: reduce)';

export function boardTargets() {
  return [...$('board').querySelectorAll('[data-move]')];
}

// A column game draws a button per column holding its cells; a cell game a
// button per cell. The board's size comes from the game's description.
export function buildBoard() {
  const board = $('board');
  const hadFocus = board.contains(document.activeElement);
  const { word, title, width, height, shape, moveCount, noun } = page.game;
  board.className = `board ${shape}s ${word}`;
  document.documentElement.style.setProperty('--columns', String(width));
  document.documentElement.style.setProperty('--rows', String(height));
  document.documentElement.dataset.shape = shape;
  board.replaceChildren();
  landNow();
  board.setAttribute('aria-label', `${capitalized(title)}, ${moveCount} ${noun}s`);
  if (isColumnGame()) {
    for (let w = 0; w < width; ++w) {
      const column = moveButton('column', w + 1);
      for (let h = 0; h < height; ++h) {
        const cell = document.createElement('span');
        cell.className = 'cell';
        cell.dataset.index = String(h * width + w);
        column.append(cell);
      }
      board.append(column);
    }
  } else {
    for (let index = 0; index < width * height; ++index) {
      const cell = moveButton('cell', index + 1);
      cell.dataset.index = String(index);
      board.append(cell);
    }
  }
  page.drawnCount = 0;
  rove(0, hadFocus);
}

function moveButton(className, move) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = className;
  button.dataset.move = String(move);
  button.addEventListener('click', () => humanMove(move));
  return button;
}

// The board is one stop for Tab; the arrow keys move along it.
export function rove(position, focus) {
  const targets = boardTargets();
  targets.forEach((target, i) => {
    target.tabIndex = i === position ? 0 : -1;
  });
  if (focus) {
    targets[position].focus();
  }
}

export function onBoardKey(event) {
  const targets = boardTargets();
  const position = targets.indexOf(event.target);
  if (position < 0 || event.ctrlKey || event.metaKey || event.altKey) {
    return;
  }
  const width = page.game.width;
  const column = position % width;
  const moves = {
    ArrowLeft: column > 0 ? position - 1 : position,
    ArrowRight: column < width - 1 ? position + 1 : position,
    ArrowUp: position - width >= 0 ? position - width : position,
    ArrowDown: position + width < targets.length ? position + width : position,
    Home: 0,
    End: targets.length - 1,
  };
  if (event.key in moves) {
    event.preventDefault();
    event.stopPropagation();
    rove(moves[event.key], true);
  }
}

function drawPiece(cell, owner) {
  const piece = cell.querySelector('.piece');
  if (piece && piece.dataset.owner === String(owner)) {
    return null;
  }
  piece?.remove();
  if (owner < 0) {
    return null;
  }
  const made = document.createElement('span');
  made.className = `piece p${owner}`;
  made.dataset.owner = String(owner);
  made.setAttribute('aria-hidden', 'true');
  if (!isColumnGame()) {
    made.textContent = sides()[owner].icon;
  }
  cell.append(made);
  return made;
}

// The game as the board shows it: the position looked back at, or the game.
export function shownMatch() {
  return page.view?.match ?? page.match;
}

export function shownRecord() {
  return shownMatch().record();
}

export function drawBoard() {
  const match = shownMatch();
  const cells = match.cells();
  const last = match.lastCell();
  const legal = new Set(match.allowedMoves());
  const open = isHumanTurn();
  const hint = shownHint();
  // Only a move just played falls; a replayed record is drawn at rest.
  const freshMove = match.moveCount() === page.drawnCount + 1;
  const landing = landingCells(cells);
  const mover = match.sideToMove();

  for (const cell of $('board').querySelectorAll('.cell')) {
    const index = Number(cell.dataset.index);
    cell.dataset.owner = cells[index] < 0 ? '' : String(cells[index]);
    const made = drawPiece(cell, cells[index]);
    if (made && freshMove && index === last) {
      startFall(cell, made);
    }
    // The piece that a click here would play, shown under the pointer.
    cell.classList.toggle('landing', open && landing.has(index));
    cell.dataset.next = String(mover);
    if (!isColumnGame()) {
      cell.dataset.ghost = sides()[mover].icon;
    }
  }
  for (const target of boardTargets()) {
    const move = Number(target.dataset.move);
    setEnabled(target, open && legal.has(move));
    target.classList.toggle('hinted', hint === move);
    target.setAttribute('aria-label', moveLabel(move, cells, hint === move));
  }
  page.drawnCount = match.moveCount();
  markBoard();
}

// The empty cell each move would fill: a column's lowest empty cell, or
// an empty cell itself.
function landingCells(cells) {
  const { width, height } = page.game;
  const landing = new Set();
  if (!isColumnGame()) {
    cells.forEach((owner, index) => owner < 0 && landing.add(index));
    return landing;
  }
  for (let w = 0; w < width; ++w) {
    for (let h = height - 1; h >= 0; --h) {
      if (cells[h * width + w] < 0) {
        landing.add(h * width + w);
        break;
      }
    }
  }
  return landing;
}

// A column says what it holds from the bottom up, a cell what is on it.
function moveLabel(move, cells, hinted) {
  const hintWords = hinted ? ', the hint' : '';
  if (!isColumnGame()) {
    const owner = cells[move - 1];
    return `Cell ${move}, ${landedWords(move - 1)}: ${owner < 0 ? 'empty' : sideName(owner)}${hintWords}`;
  }
  const { width, height } = page.game;
  const owners = [];
  for (let h = height - 1; h >= 0 && cells[h * width + move - 1] >= 0; --h) {
    owners.push(sideName(cells[h * width + move - 1]));
  }
  if (owners.length === 0) {
    return `Column ${move}: empty${hintWords}`;
  }
  const free = height - owners.length;
  return `Column ${move}, from the bottom: ${owners.join(', ')}; ${free === 0 ? 'full' : `${free} free`}${hintWords}`;
}

// The last move's ring and the winning line show once the disc has landed.
function markBoard() {
  const match = shownMatch();
  const resting = page.fall === null;
  const last = resting ? match.lastCell() : -1;
  const winning = new Set(resting ? match.winningCells() : []);
  for (const cell of $('board').querySelectorAll('.cell')) {
    const index = Number(cell.dataset.index);
    cell.classList.toggle('last', index === last);
    cell.classList.toggle('win', winning.has(index));
  }
}

// A disc falls from above its column to the cell it lands in; a mark in a
// cell grows there. A disc still in flight lands first.
function startFall(cell, piece) {
  landNow();
  if (matchMedia(REDUCED_MOTION).matches) {
    return;
  }
  let motion;
  if (isColumnGame()) {
    const rows = page.game.height + 1 - placeOf(Number(cell.dataset.index)).row;
    const drop = cell.getBoundingClientRect().bottom - cell.parentElement.getBoundingClientRect().top;
    motion = {
      frames: [{ transform: `translateY(${-drop}px)` }, { transform: 'translateY(0)' }],
      options: { duration: FALL_BASE_MS + rows * FALL_PER_ROW_MS, easing: 'cubic-bezier(0.5, 0, 1, 1)' },
    };
  } else {
    motion = {
      frames: [{ transform: 'scale(0.3)', opacity: 0 }, { transform: 'scale(1)', opacity: 1 }],
      options: { duration: APPEAR_MS, easing: 'ease-out' },
    };
  }
  piece.classList.add('falling');
  const fall = { piece, animation: piece.animate(motion.frames, motion.options) };
  const clock = sleep(motion.options.duration + FALL_SLACK_MS);
  fall.done = Promise.race([fall.animation.finished.catch(() => {}), clock]).then(() => land(fall));
  page.fall = fall;
}

function land(fall) {
  fall.piece.classList.remove('falling');
  if (page.fall === fall) {
    page.fall = null;
    markBoard();
  }
}

export function landNow() {
  const fall = page.fall;
  if (fall) {
    fall.animation.finish();
    land(fall);
  }
}

export function untilLanded() {
  return page.fall ? page.fall.done : Promise.resolve();
}

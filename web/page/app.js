// The page: the settings, the board and the turn loop. Every rule comes from
// the library compiled to WebAssembly (twoply.js or twoply-simd.js, as
// module.js chooses; class Match): which games there are and their boards,
// which moves are legal, where a piece lands, when the game ends and who
// won. The page knows no game by name: it draws any game the library lists,
// by its move shape (a column that a piece drops into, or a cell). The
// searches run in worker.js, so the page stays responsive while the
// computer thinks.
//
// The game record lives in the address, #four/4453 or #tictactoe/59, so that
// a link reopens the position; #four/4453@2 looks back at the position after
// the record's first two moves. Everything that happens is also said, in
// words, to screen readers through the page's log (#announcer), and every
// key the page answers says something there.
'use strict';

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

// A computer against computer game waits this long between moves, so that
// people can follow it.
const WATCH_DELAY_MS = 700;
// The human's disc lands before the computer's reply starts to fall.
const REPLY_DELAY_MS = 250;
// A disc falls for this long plus a little per row; a mark in a cell grows.
const FALL_BASE_MS = 120;
const FALL_PER_ROW_MS = 35;
const APPEAR_MS = 180;
// A fall that the browser does not run (a hidden tab) ends by the clock.
const FALL_SLACK_MS = 100;
const ANNOUNCEMENTS_KEPT = 5;
// The moves that the M key reads.
const MOVES_READ = 6;
// An address longer than this is shortened when a notice quotes it.
const QUOTE_LENGTH = 40;
// Screens on which the open settings and the board do not fit together.
const COMPACT_SCREEN = '(max-width: 640px), (max-height: 560px)';
const REDUCED_MOTION = '(prefers-reduced-motion: reduce)';

const LOAD_FAILURE =
  'The game could not be loaded. Reload the page to try again; if that does not help, ' +
  'use a current browser with WebAssembly turned on.';
const SEARCH_FAILURE = 'The computer could not search, so it cannot move or give hints. Reload the page to try again.';

const $ = (id) => document.getElementById(id);
const capitalized = (text) => text.replace(/^./, (c) => c.toUpperCase());
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const countWord = (n) => COUNT_WORDS[n] ?? String(n);

// "a", "a and b", "a, b and c".
function listed(items) {
  return items.length < 2 ? items.join('') : `${items.slice(0, -1).join(', ')} and ${items.at(-1)}`;
}

class Cancelled extends Error {}
class SearchFailed extends Error {}

// Whether a request's search reads the worker's stops while it runs (see
// worker.js): the expert's move and analysis do; the library's exact
// searches cannot be stopped.
function stoppable(request) {
  return request.search === 'expert';
}

// One worker that runs searches, one request at a time. The newest request
// wins: asking for another one drops the request on its way. Where the page
// is cross-origin isolated and the search is one that can be stopped, it is
// stopped in place through memory shared with the worker, which stays;
// otherwise the worker is ended and a new one started, which costs a core
// for a moment and fetches the script and the WebAssembly again. Asking
// again for the request on its way waits for the same answer.
class Searcher {
  constructor() {
    this.nextId = 1;
    this.pending = null;
    this.stops = self.crossOriginIsolated ? new Int32Array(new SharedArrayBuffer(Int32Array.BYTES_PER_ELEMENT)) : null;
    this.start();
  }

  start() {
    this.broken = false;
    const worker = new Worker('worker.js');
    this.worker = worker;
    if (this.stops) {
      worker.postMessage({ kind: 'share', stops: this.stops });
    }
    worker.onmessage = (event) => this.receive(event.data);
    // The worker's script did not load or threw; the next request starts
    // a new one rather than waiting for this one. A worker ended while it
    // still loaded its scripts may report that it failed: it is no longer
    // this searcher's, and its failure is nobody's.
    worker.onerror = (event) => {
      event.preventDefault();
      if (this.worker !== worker) {
        return;
      }
      this.broken = true;
      this.settle(null, new SearchFailed(event.message || 'the search worker failed'));
    };
  }

  ask(request) {
    const key = JSON.stringify(request);
    if (this.pending?.key === key) {
      return this.pending.promise;
    }
    this.cancel();
    if (this.broken) {
      this.worker.terminate();
      this.start();
    }
    const id = this.nextId++;
    const pending = { id, key, stoppable: stoppable(request) };
    pending.promise = new Promise((resolve, reject) => Object.assign(pending, { resolve, reject }));
    this.pending = pending;
    this.worker.postMessage({ id, ...request });
    return pending.promise;
  }

  receive(reply) {
    if (this.pending?.id === reply.id) {
      this.settle(reply, reply.error ? new SearchFailed(reply.error) : null);
    }
  }

  settle(reply, error) {
    const pending = this.pending;
    if (!pending) {
      return;
    }
    this.pending = null;
    if (error) {
      pending.reject(error);
    } else {
      pending.resolve(reply);
    }
  }

  cancel() {
    if (!this.pending) {
      return;
    }
    if (this.stops && this.pending.stoppable) {
      Atomics.store(this.stops, 0, this.pending.id);
      this.settle(null, new Cancelled());
      return;
    }
    this.worker.terminate();
    this.settle(null, new Cancelled());
    this.start();
  }
}

// Everything the page shows is drawn from these.
const page = {
  twoply: null,
  // The library's games, [{ word, title, shape, noun, width, height, line,
  // lineScore, moveCount }], the first one the page's own default.
  games: [],
  game: null, // the description of the game being played
  match: null,
  // The earlier position being looked at, { step, match } (the record's
  // first `step` moves), or null for the game as it stands.
  view: null,
  // Computer moves and exact hints (never wanted at once), and the
  // analysis: two workers, so that a hint never waits behind an analysis.
  mover: null,
  analyst: null,
  // The computer's move being searched, { key }; a newer one replaces it.
  turn: null,
  hint: null, // { record, key, move }
  hintWanted: null, // { record, key, searcher } of the hint being searched for
  scores: null, // { key, analysis }
  notice: '',
  // The library's ladder of levels, weakest first.
  levels: [],
  drawnCount: 0,
  // The disc in flight, { animation, piece, done }; one at a time.
  fall: null,
  // Whether the game of the board has moves: the settings fold when it
  // starts.
  started: false,
  // The games ended on this page since it opened, by who won ('draw' for a
  // draw); a game counts when its last move is played, and no longer once
  // that move is taken back. counted: { record, who } of the last one.
  tally: new Map(),
  counted: null,
  // The row the R key read last, or null once another key was pressed.
  rowRead: null,
};

function gameOfWord(word) {
  return page.games.find((game) => game.word === word) ?? null;
}

function settings() {
  const search = $('search').value;
  const seconds = Number($('seconds').value);
  return {
    mode: $('mode').value,
    computerSide: Number($('computerSide').value),
    brainsize: Number($('brainsize').value),
    search,
    // The expert always searches by time: the terminal's default where the
    // settings give none.
    seconds: search === 'expert' && seconds === 0 ? page.twoply.expertDefaultSeconds() : seconds,
  };
}

// The games, levels and searches come from the library, so that they are
// the terminal's: a level sets the search and the brain size or the time,
// and shows while the settings are those of a level. The page opens at the
// library's default level.
function buildSettings() {
  page.games = page.twoply.games();
  for (const { word, title } of page.games) {
    $('game').append(new Option(capitalized(title), word));
  }
  for (const { word, title } of page.twoply.searches()) {
    $('search').append(new Option(capitalized(title), word));
  }
  page.levels = page.twoply.levels();
  for (const [index, level] of page.levels.entries()) {
    $('level').append(new Option(`${index + 1} ${capitalized(level.text)}`, String(index + 1)));
    offerSeconds(level.seconds);
  }
  applyLevel(page.twoply.defaultLevel());
  showLevel();
}

// A level's time a move among the choices of time, should the list lack it.
function offerSeconds(seconds) {
  const value = String(seconds);
  if (seconds > 0 && ![...$('seconds').options].some((option) => option.value === value)) {
    $('seconds').append(new Option(`${seconds} s`, value));
  }
}

// A level of an exact search sets its brain size and no time; the expert's
// level sets its time a move and leaves the brain size alone, which it does
// not search by.
function applyLevel(number) {
  const level = page.levels[number - 1];
  if (level) {
    $('search').value = level.search;
    if (level.seconds > 0) {
      $('seconds').value = String(level.seconds);
    } else {
      $('brainsize').value = String(level.brain);
      $('seconds').value = '0';
    }
  }
}

function levelChosen() {
  applyLevel(Number($('level').value));
  settingsChanged();
}

function isLevel(level, { search, brainsize }, seconds) {
  if (level.search !== search) {
    return false;
  }
  return level.seconds > 0 ? seconds === level.seconds : seconds === 0 && level.brain === brainsize;
}

// The level the settings make, or "own choice". A time a move leaves the
// brain size out of play, and the brain size says so.
function showLevel() {
  const seconds = Number($('seconds').value);
  const index = page.levels.findIndex((level) => isLevel(level, settings(), seconds));
  $('level').value = String(index + 1);
  $('brainsize').disabled = settings().seconds > 0;
}

function isComputer(side) {
  const { mode, computerSide } = settings();
  return mode === 'cvc' || (mode === 'hvc' && side === computerSide);
}

function isHumanTurn() {
  const match = page.match;
  return page.view === null && match.result() === -1 && !isComputer(match.sideToMove());
}

// Buttons are marked aria-disabled rather than disabled, so that one with
// the focus keeps it while the computer thinks.
function setEnabled(button, enabled) {
  button.setAttribute('aria-disabled', String(!enabled));
}

function isEnabled(button) {
  return button.getAttribute('aria-disabled') !== 'true';
}

// 1. Words ------------------------------------------------------------------

function isColumnGame() {
  return page.game.shape === 'column';
}

function sides() {
  return SIDES[page.game.shape];
}

function sideName(side) {
  return sides()[side].name;
}

// The name with its shape, for the eye.
function sideLabel(side) {
  const { name, icon } = sides()[side];
  return name === icon ? name : `${name} ${icon}`;
}

function moveName(move) {
  return `${page.game.noun} ${move}`;
}

// Who a side is, when a human plays the computer.
function whose(side) {
  return settings().mode === 'hvc' ? (isComputer(side) ? ' (computer)' : ' (you)') : '';
}

// The row and column of a display index, both from 1. A column game counts
// its rows from the bottom, as a player counts them; a cell game from the
// top, as its cells are numbered.
function placeOf(index) {
  const { width, height } = page.game;
  const h = Math.floor(index / width);
  return { column: (index % width) + 1, row: isColumnGame() ? height - h : h + 1 };
}

function indexOf(row, column) {
  const { width, height } = page.game;
  const h = isColumnGame() ? height - row : row - 1;
  return h * width + column - 1;
}

// Where a move landed: a column game's row, or a cell's place on a board
// three wide and high ("top right"), else its row and column.
function landedWords(index) {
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
function resultWords() {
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
function moveSentence(side, move) {
  const landed = landedWords(page.match.lastCell());
  return [`${sideName(side)} plays ${moveName(move)}, ${landed}.`, resultWords()?.long].filter(Boolean).join(' ');
}

function turnSentence() {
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
function showText(element, text) {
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

// Says the text to screen readers: each line added to the log is read once.
function announce(text) {
  const log = $('announcer');
  const line = document.createElement('p');
  line.textContent = text;
  log.append(line);
  while (log.childElementCount > ANNOUNCEMENTS_KEPT) {
    log.firstElementChild.remove();
  }
}

// A notice stays on the page until the player's next action.
function setNotice(text) {
  page.notice = text;
  announce(text);
}

function playerActed() {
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

// 2. Board -------------------------------------------------------------------

function boardTargets() {
  return [...$('board').querySelectorAll('[data-move]')];
}

// A column game draws a button per column holding its cells; a cell game a
// button per cell. The board's size comes from the game's description.
function buildBoard() {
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
function rove(position, focus) {
  const targets = boardTargets();
  targets.forEach((target, i) => {
    target.tabIndex = i === position ? 0 : -1;
  });
  if (focus) {
    targets[position].focus();
  }
}

function onBoardKey(event) {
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
function shownMatch() {
  return page.view?.match ?? page.match;
}

function shownRecord() {
  return shownMatch().record();
}

function drawBoard() {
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

function landNow() {
  const fall = page.fall;
  if (fall) {
    fall.animation.finish();
    land(fall);
  }
}

function untilLanded() {
  return page.fall ? page.fall.done : Promise.resolve();
}

// 3. Status, result, moves, analysis ------------------------------------------

function statusText() {
  const match = page.match;
  if (page.view !== null) {
    const { step } = page.view;
    return step === 0 ? `The start of the game, before move 1 of ${match.moveCount()}.` : `After move ${step} of ${match.moveCount()}.`;
  }
  const result = resultWords();
  if (result) {
    return result.short;
  }
  const side = match.sideToMove();
  if (isComputer(side)) {
    return `${sideLabel(side)}: the computer is thinking…`;
  }
  return settings().mode === 'hvh' ? `${sideLabel(side)} to move.` : `Your move, ${sideLabel(side)}.`;
}

function shownHint() {
  return page.view === null && page.hint && page.hint.record === page.match.record() ? page.hint.move : null;
}

function drawStatus() {
  const match = page.match;
  const result = match.result();
  const thinking = page.turn !== null;
  document.body.dataset.state = result !== -1 ? 'over' : thinking ? 'thinking' : 'human';
  document.body.dataset.result = String(result);
  document.body.dataset.view = page.view === null ? 'game' : 'past';
  showText($('status'), statusText());
  $('notice').textContent = page.notice;
  $('notice').hidden = page.notice === '';

  const record = match.record();
  $('record').textContent = record === '' ? '(no moves)' : record;
  $('record').href = address();
  const { mode } = settings();
  setEnabled($('undo'), page.view === null && mode !== 'cvc' && humanMovesIn(record));
  setEnabled($('hint'), isHumanTurn());
  $('sideSetting').classList.toggle('unused', mode !== 'hvc');
  const hint = shownHint();
  $('hintText').textContent =
    page.hintWanted?.record === record ? 'Looking for a hint…' : hint === null ? '' : `Hint: ${moveName(hint)}.`;
  $('settingsSummary').textContent = settingsSummary();
  drawBanner();
  drawMoves();
}

// The result beside the board once the game is over, with a new game and,
// against the computer, a rematch with the sides changed.
function drawBanner() {
  const over = page.match.result() !== -1 && page.view === null;
  $('banner').hidden = !over;
  $('rematch').hidden = settings().mode !== 'hvc';
  $('tally').textContent = over ? tallyText() : '';
}

function tallyText() {
  if (page.tally.size === 0) {
    return '';
  }
  const parts = [...page.tally].filter(([who]) => who !== 'draw').map(([who, count]) => `${who} ${count}`);
  const draws = page.tally.get('draw') ?? 0;
  parts.push(`${draws === 1 ? 'draw' : 'draws'} ${draws}`);
  return `Games this visit: ${parts.join(' · ')}`;
}

// Counts the game just ended under the name of who won it.
function countResult() {
  const result = page.match.result();
  if (result === -1) {
    return;
  }
  let who = 'draw';
  if (result !== 2) {
    who = settings().mode === 'hvc' ? (isComputer(result) ? 'computer' : 'you') : sideName(result);
  }
  page.tally.set(who, (page.tally.get(who) ?? 0) + 1);
  page.counted = { record: page.match.record(), who };
}

function uncountResult() {
  const { counted, tally } = page;
  if (counted && counted.record === page.match.record()) {
    tally.set(counted.who, tally.get(counted.who) - 1);
    page.counted = null;
  }
}

function settingsSummary() {
  const chosen = (id) => $(id).selectedOptions[0].textContent;
  return `${chosen('game')} · ${chosen('mode')} · ${strengthWords()}`;
}

// The search that plays, in words: "level 5, master: alpha-beta, brain 9",
// "alpha-beta, 1 s a move".
function strengthWords() {
  const level = page.levels[Number($('level').value) - 1];
  if (level) {
    return `level ${$('level').value}, ${level.text}`;
  }
  const { search, seconds, brainsize } = settings();
  const title = $('search').selectedOptions[0].textContent.toLowerCase();
  return `${title}, ${seconds > 0 ? `${seconds} s a move` : `brain ${brainsize}`}`;
}

function humanMovesIn(record) {
  for (let i = 0; i < record.length; ++i) {
    if (!isComputer(i % 2)) {
      return true;
    }
  }
  return false;
}

// The moves of the game, each a button that shows the position after it;
// the one shown is marked as the current step.
function drawMoves() {
  const record = page.match.record();
  const list = $('moveList');
  const step = page.view?.step ?? record.length;
  const items = [...list.children];
  for (let i = 0; i < record.length; ++i) {
    let item = items[i];
    if (!item) {
      item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      const at = i + 1;
      button.addEventListener('click', () => stepTo(at));
      item.append(button);
      list.append(item);
    }
    // Seen as "3. Orange 5", heard as "3. Orange column 5".
    const button = item.firstElementChild;
    const words = `${i + 1}. ${sideName(i % 2)} ${page.game.noun} ${record[i]}`;
    if (button.dataset.words !== words) {
      button.dataset.words = words;
      const noun = document.createElement('span');
      noun.className = 'visually-hidden';
      noun.textContent = `${page.game.noun} `;
      button.replaceChildren(`${i + 1}. ${sideName(i % 2)} `, noun, record[i]);
    }
    if (i + 1 === step) {
      button.setAttribute('aria-current', 'step');
    } else {
      button.removeAttribute('aria-current');
    }
  }
  for (const extra of items.slice(record.length)) {
    extra.remove();
  }
  $('moveList').hidden = record.length === 0;
  $('noMoves').hidden = record.length > 0;
  setEnabled($('stepFirst'), step > 0);
  setEnabled($('stepBack'), step > 0);
  setEnabled($('stepForward'), step < record.length);
  setEnabled($('stepLast'), step < record.length);
}

function analysisShown() {
  return $('showAnalysis').checked;
}

// How a score reads: a line a search found ("win", "loss", or with the
// expert "win in 5 plies"), a proven draw, or the number.
function scoreWords({ score, verdict, plies }) {
  if (verdict === 'win' || verdict === 'loss') {
    return plies > 0 ? `${verdict} in ${plies}` : verdict;
  }
  return verdict === 'draw' ? 'draw' : String(score);
}

// What the analysis searched: the search that plays, at its brain size or
// within its time (and the depth that time reached).
function analysisSearchWords(analysis) {
  const { search, seconds, brainsize } = settings();
  const title = $('search').selectedOptions[0].textContent;
  if (search === 'expert') {
    return `${title}, ${seconds} s`;
  }
  return seconds > 0 ? `${title}, ${seconds} s (depth ${analysis.depth})` : `${title}, brain ${brainsize}`;
}

function drawAnalysis() {
  const open = analysisShown();
  $('analysis').hidden = !open;
  const bars = $('bars');
  bars.replaceChildren();
  if (!open) {
    return;
  }
  const match = page.match;
  if (page.view !== null) {
    $('analysisNote').textContent = 'Shown for the game as it stands.';
    return;
  }
  if (match.result() !== -1) {
    $('analysisNote').textContent = 'The game is over.';
    return;
  }
  if (!isHumanTurn()) {
    $('analysisNote').textContent = 'Shown when a human is to move.';
    return;
  }
  if (page.scores?.key !== searchKey('analysis')) {
    $('analysisNote').textContent = `Searching… (${strengthWords()})`;
    return;
  }
  const { analysis } = page.scores;
  showText(
    $('analysisNote'),
    `${analysisSearchWords(analysis)}, the search that plays. Each move's score from the view of the ` +
    `mover, ${sideLabel(match.sideToMove())}: a bar to the right is good for ${sideName(match.sideToMove())}, ` +
    'to the left bad. A full bar marked win or loss is a line the search found; the other bars share one scale. ' +
    '★ marks the move the search plays.',
  );
  const scores = [...analysis.moves].sort((a, b) => a.move - b.move);
  // Ordinary scores are drawn against the largest of them, so that one win
  // does not shrink them to nothing.
  const ordinary = scores.filter((s) => s.verdict === '' || s.verdict === 'draw');
  const largest = Math.max(1, ...ordinary.map((s) => Math.abs(s.score)));
  for (const entry of scores) {
    bars.append(analysisBar(entry, entry.move === analysis.chosen, largest));
  }
}

function analysisBar(entry, best, largest) {
  const { move, score, verdict } = entry;
  const line = verdict === 'win' || verdict === 'loss';
  const item = document.createElement('li');
  item.dataset.move = String(move);
  item.dataset.score = String(score);
  item.dataset.verdict = verdict;
  item.classList.toggle('best', best);
  const name = document.createElement('span');
  name.textContent = capitalized(moveName(move));
  const track = document.createElement('span');
  track.className = 'track';
  track.setAttribute('aria-hidden', 'true');
  const fill = document.createElement('span');
  fill.className = `fill ${score >= 0 ? 'good' : 'bad'} ${verdict}`;
  fill.style.setProperty('--size', String(line ? 1 : Math.abs(score) / largest));
  track.append(fill);
  const value = document.createElement('span');
  value.className = 'score';
  value.textContent = `${best ? '★ ' : ''}${scoreWords(entry)}`;
  item.append(name, track, value);
  return item;
}

function draw() {
  drawBoard();
  drawStatus();
  drawAnalysis();
}

// 4. Address ----------------------------------------------------------------

// #word/record, and @step while an earlier position is looked at.
function address() {
  const step = page.view === null ? '' : `@${page.view.step}`;
  return `#${page.game.word}/${page.match.record()}${step}`;
}

function writeAddress() {
  if (location.hash !== address()) {
    history.replaceState(null, '', address());
  }
}

function quoted(hash) {
  return `"${hash.length > QUOTE_LENGTH ? `${hash.slice(0, QUOTE_LENGTH)}…` : hash}"`;
}

// The game, record and step an address names, or what is wrong with it.
function parseAddress(hash) {
  const found = /^#([^/]*)\/?(.*)$/s.exec(hash);
  const game = found ? gameOfWord(found[1]) : null;
  if (!game) {
    const words = listed(page.games.map(({ word }) => `#${word}/…`));
    return { error: `${quoted(hash)} is no address of this page: its games are ${words}.` };
  }
  const stepped = /^(.*)@(\d+)$/s.exec(found[2]);
  const [record, step] = stepped ? [stepped[1], stepped[2]] : [found[2], undefined];
  const { moveCount, noun, title } = game;
  const wrong = [...record].find((c) => !(c >= '1' && c <= String(moveCount)));
  if (wrong !== undefined) {
    return { error: `${quoted(hash)} holds "${wrong}", which is no ${noun} of ${title} (1 to ${moveCount}).` };
  }
  return { game, record, step: step === undefined ? null : Number(step) };
}

// Opens the game of the address. An address that names no game leaves the
// game as it is (at the start, a new game of the first game listed) and
// says why.
function openAddress() {
  const hash = location.hash;
  const parsed = hash === '' || hash === '#' ? { game: page.game, record: null } : parseAddress(hash);
  if (parsed.error) {
    setNotice(`${parsed.error} The game goes on.`);
  }
  if (parsed.error || parsed.record === null) {
    useGame(page.game);
    writeAddress();
    return;
  }
  useGame(parsed.game);
  const played = page.match.playRecord(parsed.record);
  if (played < parsed.record.length) {
    const move = Number(parsed.record[played]);
    setNotice(`Move ${played + 1} of the address, ${moveName(move)}, is not legal: the game stops before it.`);
  }
  setView(parsed.step);
}

function useGame(game) {
  if (page.match && page.game === game) {
    return;
  }
  setView(null);
  page.match?.delete();
  page.game = game;
  page.match = new page.twoply.Match(game.word);
  page.hint = null;
  page.scores = null;
  $('game').value = game.word;
  buildBoard();
}

// Looks at the position after the game's first `step` moves; the last step
// (or null) is the game as it stands.
function setView(step) {
  page.view?.match.delete();
  page.view = null;
  if (step === null || step >= page.match.moveCount()) {
    return;
  }
  const match = new page.twoply.Match(page.game.word);
  match.playRecord(page.match.record().slice(0, step));
  page.view = { step, match };
}

// 5. Turns --------------------------------------------------------------------

// The move and the analysis use the same search, at the brain size or
// within the time a move (where the brain size plays no part).
function searchRequest(kind) {
  const { brainsize, search, seconds } = settings();
  const record = page.match.record();
  return { kind, game: page.game.word, record, brainsize: seconds > 0 ? 0 : brainsize, search, seconds };
}

function searchKey(kind) {
  return JSON.stringify(searchRequest(kind));
}

// Called after every change of position: what was searched for the old one
// is dropped, then the page is drawn.
function positionChanged() {
  page.mover.cancel();
  page.analyst.cancel();
  page.turn = null;
  page.hintWanted = null;
  writeAddress();
  foldSettingsOnStart();
  proceed();
  draw();
}

// Starts what the position and the settings call for, the computer's move
// or the analysis, and drops what they no longer want.
function proceed() {
  const match = page.match;
  const going = match.result() === -1;
  if (going && isComputer(match.sideToMove())) {
    page.analyst.cancel();
    if (page.turn?.key !== searchKey('move')) {
      computerMove();
    }
    return;
  }
  if (page.turn) {
    page.turn = null;
    page.mover.cancel();
  }
  if (going && analysisShown() && page.view === null) {
    if (page.scores?.key !== searchKey('analysis')) {
      analyse();
    }
  } else if (page.hintWanted?.searcher !== page.analyst) {
    page.analyst.cancel();
  }
}

async function computerMove() {
  const request = searchRequest('move');
  const turn = { key: JSON.stringify(request) };
  page.turn = turn;
  const pause = settings().mode === 'cvc' ? WATCH_DELAY_MS : REPLY_DELAY_MS;
  try {
    const [reply] = await Promise.all([page.mover.ask(request), sleep(pause)]);
    // The disc before this one lands first.
    await untilLanded();
    if (page.turn !== turn) {
      return;
    }
    page.turn = null;
    const side = page.match.sideToMove();
    if (!page.match.play(reply.move)) {
      setNotice(`The computer chose ${moveName(reply.move)}, which is not legal.`);
      draw();
      return;
    }
    played(side, reply.move);
  } catch (error) {
    if (page.turn === turn) {
      page.turn = null;
      failed(error);
    }
  }
}

async function analyse() {
  const request = searchRequest('analysis');
  const key = JSON.stringify(request);
  try {
    const reply = await page.analyst.ask(request);
    if (key === searchKey('analysis')) {
      page.scores = { key, analysis: reply.analysis };
      drawAnalysis();
    }
  } catch (error) {
    failed(error);
  }
}

// A search by time gives its hint from the analysis within the same time,
// so that the hint is always the move the analysis marks; an exact search
// at its brain size finds the same move either way, and asks the mover.
function hintSource() {
  return settings().seconds > 0 ? { searcher: page.analyst, kind: 'analysis' } : { searcher: page.mover, kind: 'move' };
}

async function askHint() {
  const answer = hintRefusal();
  if (answer) {
    announce(answer);
    return;
  }
  playerActed();
  const { searcher, kind } = hintSource();
  const request = searchRequest(kind);
  const key = JSON.stringify(request);
  // The same hint, shown or on its way, is not asked for again.
  if (shownHint() !== null && page.hint.key === key) {
    announce(`The hint is still ${moveName(page.hint.move)}.`);
    drawStatus();
    return;
  }
  if (page.hintWanted?.key === key) {
    announce('Still looking for a hint.');
    return;
  }
  page.hintWanted = { record: request.record, key, searcher };
  announce('Looking for a hint.');
  drawStatus();
  try {
    const reply = await searcher.ask(request);
    if (page.hintWanted?.key !== key || page.match.record() !== request.record) {
      return;
    }
    const move = kind === 'move' ? reply.move : reply.analysis.chosen;
    if (kind === 'analysis' && key === searchKey('analysis')) {
      page.scores = { key, analysis: reply.analysis };
    }
    page.hint = { record: request.record, key, move };
    page.hintWanted = null;
    announce(`Hint: ${moveName(move)}.`);
    draw();
  } catch (error) {
    if (page.hintWanted?.key === key) {
      page.hintWanted = null;
    }
    failed(error);
  }
}

// Why no hint can be given now, or '' when one can.
function hintRefusal() {
  if (isHumanTurn()) {
    return '';
  }
  if (page.view !== null) {
    return 'No hint while looking back: step to the end of the game first.';
  }
  if (page.match.result() !== -1) {
    return `No hint: the game is over. ${resultWords().long}`;
  }
  return `No hint now: ${sideName(page.match.sideToMove())}, the computer, is to move.`;
}

function failed(error) {
  if (error instanceof Cancelled) {
    return;
  }
  console.error(error);
  page.hintWanted = null;
  setNotice(SEARCH_FAILURE);
  draw();
}

function played(side, move) {
  announce(moveSentence(side, move));
  countResult();
  positionChanged();
}

// Why the move cannot be played now, or '' when it can be tried.
function moveRefusal(move) {
  const { moveCount, noun, title } = page.game;
  if (!(move >= 1 && move <= moveCount)) {
    return `There is no ${noun} ${move}: ${title} has ${noun}s 1 to ${moveCount}.`;
  }
  if (page.view !== null) {
    return `You are looking back at move ${page.view.step} of ${page.match.moveCount()}: step to the end to play.`;
  }
  if (page.match.result() !== -1) {
    return `The game is over. ${resultWords().long} New game is beside the board.`;
  }
  if (!isHumanTurn()) {
    return `Wait: ${sideName(page.match.sideToMove())}, the computer, is to move.`;
  }
  return '';
}

function humanMove(move) {
  const refusal = moveRefusal(move);
  if (refusal) {
    announce(refusal);
    return;
  }
  const match = page.match;
  playerActed();
  const side = match.sideToMove();
  if (!match.play(move)) {
    setNotice(`${capitalized(moveName(move))} is ${isColumnGame() ? 'full' : 'taken'}.`);
    drawStatus();
    return;
  }
  played(side, move);
}

// Takes back moves up to and including the last human move, so that the same
// human is to move again.
function undo() {
  const match = page.match;
  if (!isEnabled($('undo'))) {
    announce(undoRefusal());
    return;
  }
  playerActed();
  landNow();
  uncountResult();
  const taken = [];
  let side;
  do {
    side = match.sideToMove() === 0 ? 1 : 0;
    taken.push(`${sideName(side)}'s ${moveName(Number(match.record().at(-1)))}`);
    match.undo();
  } while (match.moveCount() > 0 && isComputer(side));
  page.drawnCount = match.moveCount();
  positionChanged();
  announce(`Took back ${listed(taken)}. ${turnSentence()}`);
}

function undoRefusal() {
  if (page.view !== null) {
    return 'Nothing to undo while looking back: step to the end of the game first.';
  }
  if (settings().mode === 'cvc') {
    return 'Nothing to undo: the computer plays both sides.';
  }
  return 'Nothing to undo: no move of yours has been played.';
}

function newGame() {
  playerActed();
  landNow();
  setView(null);
  useGame(gameOfWord($('game').value));
  page.match.reset();
  page.drawnCount = 0;
  positionChanged();
  announce(`New game of ${page.game.title}. ${turnSentence()}`);
}

// A new game against the computer with the sides changed.
function rematch() {
  $('computerSide').value = String(1 - settings().computerSide);
  newGame();
}

function settingsChanged() {
  showLevel();
  playerActed();
  // A hint being searched for other settings is dropped; one shown stays
  // until the position changes.
  if (page.hintWanted && page.hintWanted.key !== searchKey(hintSource().kind)) {
    const { searcher } = page.hintWanted;
    page.hintWanted = null;
    if (searcher === page.analyst || page.turn === null) {
      searcher.cancel();
    }
  }
  proceed();
  draw();
}

// Looks at the position after `step` moves, 0 the start; the last step is
// the game as it stands, where play goes on.
function stepTo(step) {
  const count = page.match.moveCount();
  const target = Math.max(0, Math.min(count, step));
  if (target === (page.view?.step ?? count)) {
    announce(target === count ? `This is the game as it stands. ${turnSentence()}` : `This is already move ${target}.`);
    return;
  }
  playerActed();
  landNow();
  setView(target);
  writeAddress();
  // A step forward lets its disc fall; other steps draw the board at rest.
  const forward = target === (page.drawnCount ?? 0) + 1;
  if (!forward) {
    page.drawnCount = shownMatch().moveCount();
  }
  proceed();
  draw();
  announce(stepSentence());
}

function stepSentence() {
  const count = page.match.moveCount();
  const match = shownMatch();
  const step = match.moveCount();
  const record = match.record();
  const last = step === 0 ? 'The start of the game' : `Move ${step} of ${count}, ${sideName((step - 1) % 2)} ${moveName(record.at(-1))}, ${landedWords(match.lastCell())}`;
  return page.view === null ? `${last}: the game as it stands. ${turnSentence()}` : `${last}.`;
}

// On a small screen the settings make way for the board once a game has
// moves; the player can open them again.
function foldSettingsOnStart() {
  const started = page.match.moveCount() > 0;
  const panel = $('settingsPanel');
  if (started && !page.started && panel.open && matchMedia(COMPACT_SCREEN).matches) {
    const focusInPanel = panel.contains(document.activeElement);
    panel.open = false;
    if (focusInPanel) {
      rove(Math.max(0, boardTargets().findIndex((target) => target.tabIndex === 0)), true);
    }
  }
  page.started = started;
}

function addressChanged() {
  if (location.hash === address()) {
    return;
  }
  playerActed();
  const before = address();
  const record = page.match.record();
  const game = page.game;
  openAddress();
  if (address() === before) {
    draw();
    return;
  }
  landNow();
  page.drawnCount = shownMatch().moveCount();
  positionChanged();
  if (page.game === game && page.match.record() === record) {
    announce(stepSentence());
  } else {
    announce(`Opened ${page.game.title} after ${page.match.moveCount()} moves. ${turnSentence()}`);
  }
}

// 6. Wiring -------------------------------------------------------------------

// The page's keys, each answered in the log: digits play, U undoes, H asks
// for a hint, R reads a row, B the board, M the last moves, and the comma
// and full stop step back and forth through the game.
function onKey(event) {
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

// The library's script of the build this browser runs (module.js).
function loadLibrary() {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = TWOPLY_SCRIPT;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${TWOPLY_SCRIPT} did not load`));
    document.body.append(script);
  });
}

async function start() {
  $('loading').textContent = 'Loading…';
  await loadLibrary();
  page.twoply = await createTwoply();
  buildSettings();
  page.game = page.games[0];
  page.mover = new Searcher();
  page.analyst = new Searcher();
  if (matchMedia(COMPACT_SCREEN).matches) {
    $('settingsPanel').open = false;
  }
  openAddress();

  $('game').addEventListener('change', newGame);
  for (const id of ['newGame', 'again']) {
    $(id).addEventListener('click', newGame);
  }
  $('rematch').addEventListener('click', rematch);
  for (const id of ['mode', 'computerSide', 'brainsize', 'search', 'seconds', 'showAnalysis']) {
    $(id).addEventListener('change', settingsChanged);
  }
  $('level').addEventListener('change', levelChosen);
  $('undo').addEventListener('click', undo);
  $('hint').addEventListener('click', askHint);
  const steps = {
    stepFirst: () => 0,
    stepBack: () => (page.view?.step ?? page.match.moveCount()) - 1,
    stepForward: () => (page.view?.step ?? page.match.moveCount()) + 1,
    stepLast: () => page.match.moveCount(),
  };
  for (const [id, target] of Object.entries(steps)) {
    $(id).addEventListener('click', () => stepTo(target()));
  }
  $('board').addEventListener('keydown', onBoardKey);
  $('board').addEventListener('focusin', (event) => {
    const position = boardTargets().indexOf(event.target);
    if (position >= 0) {
      rove(position, false);
    }
  });
  document.addEventListener('keydown', onKey);
  window.addEventListener('hashchange', addressChanged);

  $('loading').hidden = true;
  $('app').hidden = false;
  page.drawnCount = shownMatch().moveCount();
  positionChanged();
}

start().catch((error) => {
  console.error(error);
  document.body.dataset.state = 'failed';
  $('loading').hidden = false;
  $('loading').textContent = LOAD_FAILURE;
  $('app').hidden = true;
});

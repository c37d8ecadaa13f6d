// The page: the settings, the board and the turn loop. Every rule comes from
// the library compiled to WebAssembly (twoply.js or twoply-simd.js, as
// module.js chooses; class Match): which moves are legal, where a disc
// lands, when the game ends and who won. The searches run in worker.js, so
// the page stays responsive while the computer thinks.
//
// The game record lives in the address, #four/4453 or #tictactoe/59, so that
// a link reopens the position. Everything that happens is also said, in
// words, to screen readers through the page's log (#announcer).
'use strict';

const FOUR_ROWS = 12;
const GAMES = {
  four: {
    title: 'four in a row',
    keys: 7,
    unit: 'column',
    moveName: (move) => `column ${move}`,
    // A complete line scores this much in the game's evaluation; ordinary
    // positions stay far below half of it.
    lineScore: 2000,
    sides: [
      { name: 'Orange', icon: '●' },
      { name: 'Blue', icon: '◆' },
    ],
  },
  tictactoe: {
    title: 'tic-tac-toe',
    keys: 9,
    unit: 'cell',
    moveName: (move) => `cell ${move}`,
    lineScore: 200,
    sides: [
      { name: 'X', icon: 'X' },
      { name: 'O', icon: 'O' },
    ],
  },
};
const DEFAULT_GAME = 'four';
const DEFAULT_SEARCH = 'alphabeta';
// The shapes that stand beside a side's name (X and O are their own names).
const SHAPES = new RegExp(`([${GAMES.four.sides.map((side) => side.icon).join('')}])`);
const CELL_PLACES = [
  'top left', 'top middle', 'top right',
  'middle left', 'centre', 'middle right',
  'bottom left', 'bottom middle', 'bottom right',
];

// A computer against computer game waits this long between moves, so that
// people can follow it.
const WATCH_DELAY_MS = 700;
// The human's disc lands before the computer's reply starts to fall.
const REPLY_DELAY_MS = 250;
// A disc falls for this long plus a little per row; a tic-tac-toe mark grows.
const FALL_BASE_MS = 120;
const FALL_PER_ROW_MS = 35;
const APPEAR_MS = 180;
// A fall that the browser does not run (a hidden tab) ends by the clock.
const FALL_SLACK_MS = 100;
const ANNOUNCEMENTS_KEPT = 5;
// An address longer than this is shortened when a notice quotes it.
const QUOTE_LENGTH = 40;
// Screens on which the settings and the board do not fit together.
const COMPACT_SCREEN = '(max-width: 640px), (max-height: 720px)';
const REDUCED_MOTION = '(prefers-reduced-motion: reduce)';

const LOAD_FAILURE =
  'The game could not be loaded. Reload the page to try again; if that does not help, ' +
  'use a current browser with WebAssembly turned on.';
const SEARCH_FAILURE = 'The computer could not search, so it cannot move or give hints. Reload the page to try again.';

const $ = (id) => document.getElementById(id);
const capitalized = (text) => text.replace(/^./, (c) => c.toUpperCase());
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// "a", "a and b", "a, b and c".
function listed(items) {
  return items.length < 2 ? items.join('') : `${items.slice(0, -1).join(', ')} and ${items.at(-1)}`;
}

class Cancelled extends Error {}
class SearchFailed extends Error {}

// Whether a request's search reads the worker's stops while it runs (see
// worker.js); the library's exact searches cannot be stopped.
function stoppable(request) {
  return request.kind === 'move' && request.search === 'expert';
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
    this.worker = new Worker('worker.js');
    if (this.stops) {
      this.worker.postMessage({ kind: 'share', stops: this.stops });
    }
    this.worker.onmessage = (event) => this.receive(event.data);
    // The worker's script did not load or threw; the next request starts
    // a new one rather than waiting for this one.
    this.worker.onerror = (event) => {
      event.preventDefault();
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
  match: null,
  game: DEFAULT_GAME,
  // Computer moves and hints (never wanted at once), and the analysis: two
  // workers, so that a hint never waits behind an analysis.
  mover: null,
  analyst: null,
  // The computer's move being searched, { key }; a newer one replaces it.
  turn: null,
  hint: null, // { record, key, move }
  hintWanted: null, // { record, key } of the hint being searched for
  scores: null, // { key, scores }
  notice: '',
  // The library's ladder of levels, weakest first.
  levels: [],
  drawnCount: 0,
  // The disc in flight, { animation, piece, done }; one at a time.
  fall: null,
  // Whether the game of the board has moves: the settings fold when it
  // starts.
  started: false,
};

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

// The level and search choices come from the library, so that they are the
// terminal's: a level sets the search and the brain size, and shows while
// the settings are those of a level.
function buildStrengthSettings() {
  for (const { word, title } of page.twoply.searches()) {
    $('search').append(new Option(capitalized(title), word));
  }
  page.levels = page.twoply.levels();
  for (const [index, level] of page.levels.entries()) {
    $('level').append(new Option(`${index + 1} ${capitalized(level.text)}`, String(index + 1)));
    offerSeconds(level.seconds);
  }
  $('search').value = DEFAULT_SEARCH;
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
function levelChosen() {
  const level = page.levels[Number($('level').value) - 1];
  if (level) {
    $('search').value = level.search;
    if (level.seconds > 0) {
      $('seconds').value = String(level.seconds);
    } else {
      $('brainsize').value = String(level.brain);
      $('seconds').value = '0';
    }
  }
  settingsChanged();
}

function isLevel(level, { search, brainsize }, seconds) {
  if (level.search !== search) {
    return false;
  }
  return level.seconds > 0 ? seconds === level.seconds : seconds === 0 && level.brain === brainsize;
}

// The level the settings make, or "own choice".
function showLevel() {
  const seconds = Number($('seconds').value);
  const index = page.levels.findIndex((level) => isLevel(level, settings(), seconds));
  $('level').value = String(index + 1);
}

function isComputer(side) {
  const { mode, computerSide } = settings();
  return mode === 'cvc' || (mode === 'hvc' && side === computerSide);
}

function isHumanTurn() {
  const match = page.match;
  return match.result() === -1 && !isComputer(match.sideToMove());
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

function sideName(side) {
  return GAMES[page.game].sides[side].name;
}

// The name with its shape, for the eye.
function sideLabel(side) {
  const { name, icon } = GAMES[page.game].sides[side];
  return name === icon ? name : `${name} ${icon}`;
}

function moveName(move) {
  return GAMES[page.game].moveName(move);
}

// Who a side is, when a human plays the computer.
function whose(side) {
  return settings().mode === 'hvc' ? (isComputer(side) ? ' (computer)' : ' (you)') : '';
}

// Four in a row's column and row of a display index, rows counted from the
// bottom as a player counts them.
function fourPlace(index) {
  const width = page.match.width();
  return { column: (index % width) + 1, row: FOUR_ROWS - Math.floor(index / width) };
}

// Where a line of cells lies, as briefly as it can be said.
function lineWords(indices) {
  if (page.game === 'tictactoe') {
    return `cells ${listed(indices.map((index) => index + 1).sort((a, b) => a - b).map(String))}`;
  }
  const places = indices.map(fourPlace).sort((a, b) => a.column - b.column || a.row - b.row);
  const first = places[0];
  const last = places.at(-1);
  if (places.every((p) => p.row === first.row)) {
    return `row ${first.row}, columns ${first.column} to ${last.column}`;
  }
  if (places.every((p) => p.column === first.column)) {
    return `column ${first.column}, rows ${first.row} to ${last.row}`;
  }
  const step = Math.sign(places[1].row - first.row);
  if (places.every((p, i) => p.column === first.column + i && p.row === first.row + i * step)) {
    return `from column ${first.column} row ${first.row} to column ${last.column} row ${last.row}`;
  }
  return listed(places.map((p) => `column ${p.column} row ${p.row}`));
}

function resultSentence() {
  const match = page.match;
  const result = match.result();
  if (result === 2) {
    return 'The game is a draw.';
  }
  if (result !== 0 && result !== 1) {
    return '';
  }
  const cells = match.winningCells();
  const where = cells.length > 0 ? `: ${lineWords(cells)}` : '';
  return `${sideName(result)}${whose(result)} wins${where}.`;
}

// The move just played, where it landed, and the result if it ended the
// game.
function moveSentence(side, move) {
  const match = page.match;
  const landed = page.game === 'four' ? `, row ${fourPlace(match.lastCell()).row}` : `, ${CELL_PLACES[move - 1]}`;
  return [`${sideName(side)} plays ${moveName(move)}${landed}.`, resultSentence()].filter(Boolean).join(' ');
}

function turnSentence() {
  const match = page.match;
  if (match.result() !== -1) {
    return resultSentence();
  }
  const side = match.sideToMove();
  if (isComputer(side)) {
    return `${sideName(side)}, the computer, moves.`;
  }
  return settings().mode === 'hvh' ? `${sideName(side)} to move.` : `Your move, ${sideName(side)}.`;
}

// Shows the text with the sides' shapes hidden from screen readers, which
// read the names beside them.
function showText(element, text) {
  const parts = text.split(SHAPES).map((part, i) => {
    if (i % 2 === 0) {
      return part;
    }
    const shape = document.createElement('span');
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

// 2. Board -------------------------------------------------------------------

function boardTargets() {
  return [...$('board').querySelectorAll('[data-move]')];
}

function buildBoard() {
  const board = $('board');
  const hadFocus = board.contains(document.activeElement);
  board.className = `board ${page.game}`;
  board.replaceChildren();
  landNow();
  const match = page.match;
  if (match.isFourInARow()) {
    board.setAttribute('aria-label', `Four in a row, ${match.width()} columns`);
    for (let w = 0; w < match.width(); ++w) {
      const column = moveButton('column', w + 1);
      for (let h = 0; h < match.height(); ++h) {
        const cell = document.createElement('span');
        cell.className = 'cell';
        cell.dataset.index = String(h * match.width() + w);
        column.append(cell);
      }
      board.append(column);
    }
  } else {
    board.setAttribute('aria-label', `Tic-tac-toe, ${match.width() * match.height()} cells`);
    for (let index = 0; index < match.width() * match.height(); ++index) {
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
  const width = page.game === 'four' ? targets.length : page.match.width();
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
  if (page.game === 'tictactoe') {
    made.textContent = GAMES.tictactoe.sides[owner].icon;
  }
  cell.append(made);
  return made;
}

function drawBoard() {
  const match = page.match;
  const cells = match.cells();
  const last = match.lastCell();
  const legal = new Set(match.allowedMoves());
  const open = isHumanTurn();
  const hint = shownHint();
  // Only a move just played falls; a replayed record is drawn at rest.
  const freshMove = match.moveCount() === page.drawnCount + 1;

  for (const cell of $('board').querySelectorAll('.cell')) {
    const index = Number(cell.dataset.index);
    cell.dataset.owner = cells[index] < 0 ? '' : String(cells[index]);
    const made = drawPiece(cell, cells[index]);
    if (made && freshMove && index === last) {
      startFall(cell, made);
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

// A column says what it holds from the bottom up, a cell what is on it.
function moveLabel(move, cells, hinted) {
  const hintWords = hinted ? ', the hint' : '';
  if (page.game === 'tictactoe') {
    const owner = cells[move - 1];
    return `Cell ${move}, ${CELL_PLACES[move - 1]}: ${owner < 0 ? 'empty' : sideName(owner)}${hintWords}`;
  }
  const width = page.match.width();
  const owners = [];
  for (let h = FOUR_ROWS - 1; h >= 0 && cells[h * width + move - 1] >= 0; --h) {
    owners.push(sideName(cells[h * width + move - 1]));
  }
  if (owners.length === 0) {
    return `Column ${move}: empty${hintWords}`;
  }
  const free = FOUR_ROWS - owners.length;
  return `Column ${move}, from the bottom: ${owners.join(', ')}; ${free === 0 ? 'full' : `${free} free`}${hintWords}`;
}

// The last move's ring and the winning line show once the disc has landed.
function markBoard() {
  const resting = page.fall === null;
  const last = resting ? page.match.lastCell() : -1;
  const winning = new Set(resting ? page.match.winningCells() : []);
  for (const cell of $('board').querySelectorAll('.cell')) {
    const index = Number(cell.dataset.index);
    cell.classList.toggle('last', index === last);
    cell.classList.toggle('win', winning.has(index));
  }
}

// A disc falls from above its column to the cell it lands in; a
// tic-tac-toe mark grows in its cell. A disc still in flight lands first.
function startFall(cell, piece) {
  landNow();
  if (matchMedia(REDUCED_MOTION).matches) {
    return;
  }
  let motion;
  if (page.game === 'four') {
    const rows = FOUR_ROWS + 1 - fourPlace(Number(cell.dataset.index)).row;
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

// 3. Status, record, analysis ---------------------------------------------

function statusText() {
  const match = page.match;
  const result = match.result();
  if (result === 2) {
    return 'Draw.';
  }
  if (result === 0 || result === 1) {
    return `${sideLabel(result)}${whose(result)} wins.`;
  }
  const side = match.sideToMove();
  if (isComputer(side)) {
    return `${sideLabel(side)}: the computer is thinking…`;
  }
  return settings().mode === 'hvh' ? `${sideLabel(side)} to move.` : `Your move, ${sideLabel(side)}.`;
}

function shownHint() {
  return page.hint && page.hint.record === page.match.record() ? page.hint.move : null;
}

function drawStatus() {
  const match = page.match;
  const result = match.result();
  const thinking = page.turn !== null;
  document.body.dataset.state = result !== -1 ? 'over' : thinking ? 'thinking' : 'human';
  document.body.dataset.result = String(result);
  showText($('status'), statusText());
  $('notice').textContent = page.notice;
  $('notice').hidden = page.notice === '';

  const record = match.record();
  $('record').textContent = record === '' ? '(no moves)' : record;
  $('record').href = address();
  const { mode } = settings();
  setEnabled($('undo'), mode !== 'cvc' && humanMovesIn(record));
  setEnabled($('hint'), isHumanTurn());
  $('sideSetting').hidden = mode !== 'hvc';
  const hint = shownHint();
  $('hintText').textContent =
    page.hintWanted?.record === record ? 'Looking for a hint…' : hint === null ? '' : `Hint: ${moveName(hint)}.`;
  $('settingsSummary').textContent = settingsSummary();
}

function settingsSummary() {
  const chosen = (id) => $(id).selectedOptions[0].textContent;
  const { search, seconds } = settings();
  const strength = search === 'expert' ? `${seconds} s a move` : `brain ${chosen('brainsize')}${seconds > 0 ? `, ${seconds} s a move` : ''}`;
  return `${chosen('game')} · ${chosen('mode')} · ${strength} · ${chosen('search')}`;
}

function humanMovesIn(record) {
  for (let i = 0; i < record.length; ++i) {
    if (!isComputer(i % 2)) {
      return true;
    }
  }
  return false;
}

function analysisShown() {
  return $('showAnalysis').checked;
}

// A score of half a complete line or more is a line the search found: a
// win for the side to move, or a loss when negative.
function verdictOf(score) {
  const half = GAMES[page.game].lineScore / 2;
  return score >= half ? 'win' : score <= -half ? 'loss' : '';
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
  if (match.result() !== -1) {
    $('analysisNote').textContent = 'The game is over.';
    return;
  }
  if (!isHumanTurn()) {
    $('analysisNote').textContent = 'Shown when a human is to move.';
    return;
  }
  if (page.scores?.key !== searchKey('analysis')) {
    $('analysisNote').textContent = 'Searching…';
    return;
  }
  showText(
    $('analysisNote'),
    `Each move's score for ${sideLabel(match.sideToMove())}: a bar to the right is good for that ` +
    'side, to the left bad. A full bar marked win or loss is a line the search found; the other ' +
    'bars share one scale.',
  );
  const scores = [...page.scores.scores].sort((a, b) => a.move - b.move);
  // Ordinary scores are drawn against the largest of them, so that one win
  // does not shrink them to nothing.
  const largest = Math.max(1, ...scores.filter((s) => !verdictOf(s.score)).map((s) => Math.abs(s.score)));
  const best = Math.max(...scores.map((s) => s.score));
  for (const { move, score } of scores) {
    bars.append(analysisBar(move, score, score === best, largest));
  }
}

function analysisBar(move, score, best, largest) {
  const verdict = verdictOf(score);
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
  fill.style.setProperty('--size', String(verdict ? 1 : Math.abs(score) / largest));
  track.append(fill);
  const value = document.createElement('span');
  value.className = 'score';
  value.textContent = `${best ? '★ ' : ''}${score}${verdict ? ` ${verdict}` : ''}`;
  item.append(name, track, value);
  return item;
}

function draw() {
  drawBoard();
  drawStatus();
  drawAnalysis();
}

// 4. Address ----------------------------------------------------------------

function address() {
  return `#${page.game}/${page.match.record()}`;
}

function writeAddress() {
  if (location.hash !== address()) {
    history.replaceState(null, '', address());
  }
}

function quoted(hash) {
  return `"${hash.length > QUOTE_LENGTH ? `${hash.slice(0, QUOTE_LENGTH)}…` : hash}"`;
}

// The game and record an address names, or what is wrong with it.
function parseAddress(hash) {
  const found = /^#([^/]*)\/?(.*)$/s.exec(hash);
  if (!found || !Object.hasOwn(GAMES, found[1])) {
    return { error: `${quoted(hash)} is no address of this page: its games are #four/… and #tictactoe/….` };
  }
  const [, game, record] = found;
  const { keys, unit, title } = GAMES[game];
  const wrong = [...record].find((c) => !(c >= '1' && c <= String(keys)));
  if (wrong !== undefined) {
    return { error: `${quoted(hash)} holds "${wrong}", which is no ${unit} of ${title} (1 to ${keys}).` };
  }
  return { game, record };
}

// Opens the game of the address. An address that names no game leaves the
// game as it is (at the start, a new game of four in a row) and says why.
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
}

function useGame(game) {
  if (page.match && page.game === game) {
    return;
  }
  page.match?.delete();
  page.game = game;
  page.match = new page.twoply.Match(game);
  page.hint = null;
  page.scores = null;
  $('game').value = game;
  buildBoard();
}

// 5. Turns --------------------------------------------------------------------

// The analysis is the exact searches' only: with the expert search chosen
// it is alpha-beta's at the brain size, and the time plays no part in it.
function searchRequest(kind) {
  const { brainsize, search, seconds } = settings();
  const record = page.match.record();
  if (kind === 'analysis') {
    return { kind, game: page.game, record, brainsize, search: search === 'expert' ? 'alphabeta' : search, seconds: 0 };
  }
  return { kind, game: page.game, record, brainsize, search, seconds };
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
  if (going && analysisShown()) {
    if (page.scores?.key !== searchKey('analysis')) {
      analyse();
    }
  } else {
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
      page.scores = { key, scores: reply.scores };
      drawAnalysis();
    }
  } catch (error) {
    failed(error);
  }
}

async function askHint() {
  if (!isEnabled($('hint'))) {
    return;
  }
  playerActed();
  const request = searchRequest('move');
  const key = JSON.stringify(request);
  // The same hint, shown or on its way, is not asked for again.
  if ((shownHint() !== null && page.hint.key === key) || page.hintWanted?.key === key) {
    drawStatus();
    return;
  }
  page.hintWanted = { record: request.record, key };
  drawStatus();
  try {
    const reply = await page.mover.ask(request);
    if (page.match.record() !== request.record) {
      return;
    }
    page.hint = { record: request.record, key, move: reply.move };
    page.hintWanted = null;
    announce(`Hint: ${moveName(reply.move)}.`);
    draw();
  } catch (error) {
    failed(error);
  }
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
  positionChanged();
}

function humanMove(move) {
  const match = page.match;
  if (!isHumanTurn()) {
    return;
  }
  playerActed();
  const side = match.sideToMove();
  if (!match.play(move)) {
    setNotice(`${capitalized(moveName(move))} is ${page.game === 'four' ? 'full' : 'taken'}.`);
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
    return;
  }
  playerActed();
  landNow();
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

function newGame() {
  playerActed();
  landNow();
  useGame($('game').value);
  page.match.reset();
  page.drawnCount = 0;
  positionChanged();
  announce(`New game of ${GAMES[page.game].title}. ${turnSentence()}`);
}

function settingsChanged() {
  showLevel();
  playerActed();
  proceed();
  draw();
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
  openAddress();
  if (address() !== before) {
    landNow();
    page.drawnCount = page.match.moveCount();
    positionChanged();
    announce(`Opened ${GAMES[page.game].title} after ${page.match.moveCount()} moves. ${turnSentence()}`);
  } else {
    draw();
  }
}

// 6. Wiring -------------------------------------------------------------------

function onKey(event) {
  if (event.ctrlKey || event.metaKey || event.altKey || event.repeat) {
    return;
  }
  const tag = event.target.tagName;
  if (tag === 'SELECT' || tag === 'INPUT' || tag === 'TEXTAREA') {
    return;
  }
  const digit = Number(event.key);
  if (Number.isInteger(digit) && digit >= 1 && digit <= GAMES[page.game].keys) {
    event.preventDefault();
    humanMove(digit);
  } else if (event.key === 'u' || event.key === 'U') {
    undo();
  } else if (event.key === 'h' || event.key === 'H') {
    askHint();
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
  buildStrengthSettings();
  page.mover = new Searcher();
  page.analyst = new Searcher();
  if (matchMedia(COMPACT_SCREEN).matches) {
    $('settingsPanel').open = false;
  }
  openAddress();

  $('game').addEventListener('change', newGame);
  $('newGame').addEventListener('click', newGame);
  for (const id of ['mode', 'computerSide', 'brainsize', 'search', 'seconds', 'showAnalysis']) {
    $(id).addEventListener('change', settingsChanged);
  }
  $('level').addEventListener('change', levelChosen);
  $('undo').addEventListener('click', undo);
  $('hint').addEventListener('click', askHint);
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
  page.drawnCount = page.match.moveCount();
  positionChanged();
}

start().catch((error) => {
  console.error(error);
  document.body.dataset.state = 'failed';
  $('loading').hidden = false;
  $('loading').textContent = LOAD_FAILURE;
  $('app').hidden = true;
});

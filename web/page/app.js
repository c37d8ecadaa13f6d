// The page: the settings, the board and the turn loop. Every rule comes from
// the library compiled to WebAssembly (twoply.js, class Match): which moves
// are legal, where a disc lands, when the game ends and who won. The searches
// run in worker.js, so the page stays responsive while the computer thinks.
//
// The game record lives in the address, #four/4453 or #tictactoe/59, so that
// a link reopens the position.
'use strict';

const GAMES = {
  four: {
    keys: 7,
    moveName: (move) => `column ${move}`,
    sides: [
      { name: 'Orange', icon: '●' },
      { name: 'Blue', icon: '◆' },
    ],
  },
  tictactoe: {
    keys: 9,
    moveName: (move) => `cell ${move}`,
    sides: [
      { name: 'X', icon: 'X' },
      { name: 'O', icon: 'O' },
    ],
  },
};

// A computer against computer game waits this long between moves, so that
// people can follow it.
const WATCH_DELAY_MS = 700;
// The human's disc lands before the computer's reply starts to fall.
const REPLY_DELAY_MS = 250;
const FOUR_ROWS = 12;

const $ = (id) => document.getElementById(id);

// The worker that runs the searches. A request that is no longer wanted (the
// position changed) is dropped by ending the worker and starting a new one,
// since a search cannot be interrupted.
class Searcher {
  constructor() {
    this.start();
  }

  start() {
    this.worker = new Worker('worker.js');
    this.worker.onmessage = (event) => this.receive(event.data);
    this.waiting = new Map();
    this.nextId = 1;
  }

  ask(request) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.worker.postMessage({ id, ...request });
    });
  }

  receive(reply) {
    const waiter = this.waiting.get(reply.id);
    if (!waiter) {
      return;
    }
    this.waiting.delete(reply.id);
    if (reply.error) {
      waiter.reject(new Error(reply.error));
    } else {
      waiter.resolve(reply);
    }
  }

  get busy() {
    return this.waiting.size > 0;
  }

  cancel() {
    if (!this.busy) {
      return;
    }
    this.worker.terminate();
    for (const waiter of this.waiting.values()) {
      waiter.reject(new Cancelled());
    }
    this.start();
  }
}

class Cancelled extends Error {}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Everything the page shows is drawn from these.
const page = {
  twoply: null,
  match: null,
  game: 'four',
  searcher: null,
  // Grows with every change of position or settings; an answer that arrives
  // for an older epoch is dropped.
  epoch: 0,
  thinking: false,
  hint: null,
  scores: null,
  notice: '',
  drawnCount: 0,
};

function settings() {
  return {
    mode: $('mode').value,
    computerSide: Number($('computerSide').value),
    brainsize: Number($('brainsize').value),
    minimax: $('search').value === 'minimax',
  };
}

function isComputer(side) {
  const { mode, computerSide } = settings();
  return mode === 'cvc' || (mode === 'hvc' && side === computerSide);
}

function sideLabel(side) {
  const { name, icon } = GAMES[page.game].sides[side];
  return name === icon ? name : `${name} ${icon}`;
}

// 1. Board -------------------------------------------------------------------

function buildBoard() {
  const board = $('board');
  board.className = `board ${page.game}`;
  board.replaceChildren();
  const match = page.match;
  if (match.isFourInARow()) {
    for (let w = 0; w < match.width(); ++w) {
      const column = document.createElement('button');
      column.type = 'button';
      column.className = 'column';
      column.dataset.move = String(w + 1);
      column.addEventListener('click', () => humanMove(w + 1));
      for (let h = 0; h < match.height(); ++h) {
        const cell = document.createElement('span');
        cell.className = 'cell';
        cell.dataset.index = String(h * match.width() + w);
        column.append(cell);
      }
      board.append(column);
    }
  } else {
    for (let index = 0; index < match.width() * match.height(); ++index) {
      const cell = document.createElement('button');
      cell.type = 'button';
      cell.className = 'cell';
      cell.dataset.index = String(index);
      cell.dataset.move = String(index + 1);
      cell.addEventListener('click', () => humanMove(index + 1));
      board.append(cell);
    }
  }
  page.drawnCount = 0;
}

function drawPiece(cell, owner, falling) {
  let piece = cell.querySelector('.piece');
  if (owner < 0) {
    piece?.remove();
    return;
  }
  if (!piece || piece.dataset.owner !== String(owner)) {
    piece?.remove();
    piece = document.createElement('span');
    piece.className = `piece p${owner}`;
    piece.dataset.owner = String(owner);
    // The fall plays once; later redraws must not cut it short.
    piece.addEventListener('animationend', () => piece.classList.remove('falling'));
    piece.setAttribute('aria-hidden', 'true');
    if (page.game === 'tictactoe') {
      piece.textContent = GAMES.tictactoe.sides[owner].icon;
    }
    cell.append(piece);
  }
  if (falling) {
    const rows = Math.floor(Number(cell.dataset.index) / page.match.width()) + 1;
    piece.style.setProperty('--rows', String(rows));
    piece.classList.add('falling');
  }
}

function drawBoard() {
  const match = page.match;
  const cells = match.cells();
  const last = match.lastCell();
  const winning = new Set(match.winningCells());
  const legal = new Set(match.allowedMoves());
  const humanTurn = !page.thinking && match.result() === -1 && !isComputer(match.sideToMove());
  // Only a move just played falls; a replayed record is drawn at rest.
  const freshMove = match.moveCount() === page.drawnCount + 1;

  for (const cell of $('board').querySelectorAll('.cell')) {
    const index = Number(cell.dataset.index);
    cell.dataset.owner = cells[index] < 0 ? '' : String(cells[index]);
    drawPiece(cell, cells[index], freshMove && index === last);
    cell.classList.toggle('last', index === last);
    cell.classList.toggle('win', winning.has(index));
  }
  for (const target of $('board').querySelectorAll('[data-move]')) {
    const move = Number(target.dataset.move);
    target.disabled = !humanTurn || !legal.has(move);
    target.classList.toggle('hinted', page.hint === move);
    target.setAttribute('aria-label', moveLabel(target, move, cells));
  }
  page.drawnCount = match.moveCount();
}

function moveLabel(target, move, cells) {
  if (page.game === 'tictactoe') {
    const owner = cells[move - 1];
    return `Cell ${move}: ${owner < 0 ? 'empty' : sideLabel(owner)}`;
  }
  const filled = [...target.querySelectorAll('.cell')].filter((c) => c.dataset.owner !== '').length;
  return filled === FOUR_ROWS ? `Column ${move}: full` : `Column ${move}: ${filled} of ${FOUR_ROWS} filled`;
}

// 2. Status, record, analysis ---------------------------------------------

function statusText() {
  const match = page.match;
  const result = match.result();
  if (result === 2) {
    return 'Draw.';
  }
  if (result === 0 || result === 1) {
    const who = settings().mode === 'hvc' ? (isComputer(result) ? ' (computer)' : ' (you)') : '';
    return `${sideLabel(result)}${who} wins.`;
  }
  const side = match.sideToMove();
  if (isComputer(side)) {
    return `${sideLabel(side)}: the computer is thinking…`;
  }
  return settings().mode === 'hvh' ? `${sideLabel(side)} to move.` : `Your move, ${sideLabel(side)}.`;
}

function drawStatus() {
  const match = page.match;
  const result = match.result();
  document.body.dataset.state = result !== -1 ? 'over' : page.thinking ? 'thinking' : 'human';
  document.body.dataset.result = String(result);
  $('board').setAttribute('aria-busy', String(page.thinking));
  $('status').textContent = page.notice ? `${statusText()} ${page.notice}` : statusText();

  const record = match.record();
  $('record').textContent = record === '' ? '(no moves)' : record;
  $('record').href = address();
  const { mode } = settings();
  const humanTurn = result === -1 && !page.thinking && !isComputer(match.sideToMove());
  $('undo').disabled = mode === 'cvc' || !humanMovesIn(record);
  $('hint').disabled = !humanTurn;
  $('sideSetting').hidden = mode !== 'hvc';
  $('hintText').textContent = page.hint === null ? '' : `Hint: ${GAMES[page.game].moveName(page.hint)}.`;
}

function humanMovesIn(record) {
  for (let i = 0; i < record.length; ++i) {
    if (!isComputer(i % 2)) {
      return true;
    }
  }
  return false;
}

function drawAnalysis() {
  const open = $('showAnalysis').checked;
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
  if (!page.scores) {
    $('analysisNote').textContent = isComputer(match.sideToMove())
      ? 'Shown when a human is to move.'
      : 'Searching…';
    return;
  }
  $('analysisNote').textContent =
    `Each move's score for ${sideLabel(match.sideToMove())}: ` +
    'a bar to the right is good for that side, to the left bad.';
  const scores = [...page.scores].sort((a, b) => a.move - b.move);
  const largest = Math.max(1, ...scores.map((s) => Math.abs(s.score)));
  const best = Math.max(...scores.map((s) => s.score));
  for (const { move, score } of scores) {
    const item = document.createElement('li');
    item.dataset.move = String(move);
    item.dataset.score = String(score);
    item.classList.toggle('best', score === best);
    const name = document.createElement('span');
    name.textContent = GAMES[page.game].moveName(move).replace(/^./, (c) => c.toUpperCase());
    const track = document.createElement('span');
    track.className = 'track';
    track.setAttribute('aria-hidden', 'true');
    const fill = document.createElement('span');
    fill.className = `fill ${score >= 0 ? 'good' : 'bad'}`;
    fill.style.setProperty('--size', String(Math.abs(score) / largest));
    track.append(fill);
    const value = document.createElement('span');
    value.className = 'score';
    value.textContent = score === best ? `★ ${score}` : String(score);
    item.append(name, track, value);
    bars.append(item);
  }
}

function draw() {
  drawBoard();
  drawStatus();
  drawAnalysis();
}

// 3. Address ----------------------------------------------------------------

function address() {
  return `#${page.game}/${page.match.record()}`;
}

function writeAddress() {
  if (location.hash !== address()) {
    history.replaceState(null, '', address());
  }
}

// Opens the game of the address; the default is a new game of four in a row.
function readAddress() {
  const found = /^#(four|tictactoe)\/?(\d*)$/.exec(location.hash);
  const game = found ? found[1] : page.game;
  const record = found ? found[2] : '';
  useGame(game);
  const played = page.match.playRecord(record);
  page.notice = played < record.length ? `(The address's move ${played + 1} is not legal; the game stops before it.)` : '';
}

function useGame(game) {
  if (page.match && page.game === game) {
    return;
  }
  page.match?.delete();
  page.game = game;
  page.match = new page.twoply.Match(game);
  $('game').value = game;
  buildBoard();
}

// 4. Turns --------------------------------------------------------------------

// Called after every change: draws the page, then lets the computer move or
// asks for the analysis, whichever the position calls for.
function positionChanged() {
  page.epoch += 1;
  page.searcher.cancel();
  page.thinking = false;
  page.hint = null;
  page.scores = null;
  writeAddress();
  const match = page.match;
  if (match.result() === -1 && isComputer(match.sideToMove())) {
    computerMove(page.epoch);
  } else if (match.result() === -1 && $('showAnalysis').checked) {
    analyse(page.epoch);
  }
  draw();
}

function request(kind) {
  const { brainsize, minimax } = settings();
  return page.searcher.ask({ kind, game: page.game, record: page.match.record(), brainsize, minimax });
}

async function computerMove(epoch) {
  page.thinking = true;
  const pause = settings().mode === 'cvc' ? WATCH_DELAY_MS : REPLY_DELAY_MS;
  try {
    const [reply] = await Promise.all([request('move'), sleep(pause)]);
    if (epoch !== page.epoch) {
      return;
    }
    page.thinking = false;
    if (!page.match.play(reply.move)) {
      page.notice = `(The computer chose ${GAMES[page.game].moveName(reply.move)}, which is not legal.)`;
      draw();
      return;
    }
    page.notice = '';
    positionChanged();
  } catch (error) {
    failed(error, epoch);
  }
}

async function analyse(epoch) {
  try {
    const reply = await request('analysis');
    if (epoch === page.epoch) {
      page.scores = reply.scores;
      drawAnalysis();
    }
  } catch (error) {
    failed(error, epoch);
  }
}

async function askHint() {
  if ($('hint').disabled) {
    return;
  }
  const epoch = page.epoch;
  $('hintText').textContent = 'Looking for a hint…';
  try {
    const reply = await request('move');
    if (epoch === page.epoch) {
      page.hint = reply.move;
      draw();
    }
  } catch (error) {
    failed(error, epoch);
  }
}

function failed(error, epoch) {
  if (error instanceof Cancelled || epoch !== page.epoch) {
    return;
  }
  page.thinking = false;
  page.notice = `(The search failed: ${error.message})`;
  draw();
}

function humanMove(move) {
  const match = page.match;
  if (page.thinking || match.result() !== -1 || isComputer(match.sideToMove())) {
    return;
  }
  if (!match.play(move)) {
    page.notice = `(${GAMES[page.game].moveName(move).replace(/^./, (c) => c.toUpperCase())} is not free.)`;
    drawStatus();
    return;
  }
  page.notice = '';
  positionChanged();
}

// Takes back moves up to and including the last human move, so that the same
// human is to move again.
function undo() {
  const match = page.match;
  if ($('undo').disabled) {
    return;
  }
  let side;
  do {
    side = (match.moveCount() - 1) % 2;
    match.undo();
  } while (match.moveCount() > 0 && isComputer(side));
  page.notice = '';
  page.drawnCount = match.moveCount();
  positionChanged();
}

function newGame() {
  useGame($('game').value);
  page.match.reset();
  page.notice = '';
  positionChanged();
}

// 5. Wiring -------------------------------------------------------------------

function onKey(event) {
  if (event.ctrlKey || event.metaKey || event.altKey) {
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

async function start() {
  page.twoply = await createTwoply();
  page.searcher = new Searcher();
  readAddress();

  $('game').addEventListener('change', newGame);
  $('newGame').addEventListener('click', newGame);
  for (const id of ['mode', 'computerSide', 'brainsize', 'search', 'showAnalysis']) {
    $(id).addEventListener('change', positionChanged);
  }
  $('undo').addEventListener('click', undo);
  $('hint').addEventListener('click', askHint);
  document.addEventListener('keydown', onKey);
  window.addEventListener('hashchange', () => {
    if (location.hash !== address()) {
      readAddress();
      page.drawnCount = page.match.moveCount();
      positionChanged();
    }
  });
  page.drawnCount = page.match.moveCount();
  positionChanged();
}

start().catch((error) => {
  document.body.dataset.state = 'failed';
  $('status').textContent = `The game could not start: ${error.message}`;
});

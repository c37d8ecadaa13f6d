// Owns the turns: what happens after every change of position (the
// computer's move or the analysis, the dropping of searches no longer
// wanted), a human's move, undo, new games and rematches, the steps through
// the game, a changed setting or address.

import { $, capitalized, COMPACT_SCREEN, isEnabled, listed, page, sleep } from './state.js';
import { gameOfWord, isComputer, isHumanTurn, settings, showLevel } from './settings.js';
import {
  isColumnGame, landedWords, moveName, moveSentence, resultWords, sideName, turnSentence,
} from './words.js';
import { announce, playerActed, setNotice } from './keys.js';
import { boardTargets, landNow, rove, shownMatch, untilLanded } from './board.js';
import { draw, drawStatus } from './status.js';
import { countResult, uncountResult } from './banner.js';
import { analyse, analysisShown, hintSource } from './analysis.js';
import { Cancelled, searchKey, searchRequest } from './searcher.js';
import { address, openAddress, setView, useGame, writeAddress } from './address.js';

// A computer against computer game waits this long between moves, so that
// people can follow it.
const WATCH_DELAY_MS = 700;
// The human's disc lands before the computer's reply starts to fall.
const REPLY_DELAY_MS = 250;

const SEARCH_FAILURE = 'The computer could not search, so it cannot move or give hints. Reload the page to try again.';

// Called after every change of position: what was searched for the old one
// is dropped, then the page is drawn.
export function positionChanged() {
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

export function failed(error) {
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

export function humanMove(move) {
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
export function undo() {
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

export function newGame() {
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
export function rematch() {
  $('computerSide').value = String(1 - settings().computerSide);
  newGame();
}

export function settingsChanged() {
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
export function stepTo(step) {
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

export function addressChanged() {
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

// Owns the address: #word/record, with @step while an earlier position is
// looked at: writing it as the game goes, reading one (or saying what is
// wrong with it), and opening the game and the position it names.

import { $, listed, page } from './state.js';
import { gameOfWord } from './settings.js';
import { moveName } from './words.js';
import { setNotice } from './keys.js';
import { buildBoard } from './board.js';

// An address longer than this is shortened when a notice quotes it.
const QUOTE_LENGTH = 40;

// #word/record, and @step while an earlier position is looked at.
export function address() {
  const step = page.view === null ? '' : `@${page.view.step}`;
  return `#${page.game.word}/${page.match.record()}${step}`;
}

export function writeAddress() {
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
export function openAddress() {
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

export function useGame(game) {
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
export function setView(step) {
  page.view?.match.delete();
  page.view = null;
  if (step === null || step >= page.match.moveCount()) {
    return;
  }
  const match = new page.twoply.Match(page.game.word);
  match.playRecord(page.match.record().slice(0, step));
  page.view = { step, match };
}

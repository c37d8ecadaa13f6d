// Owns the state everything the page shows is drawn from (page), and the
// small helpers every module uses: an element by its id, words and lists,
// a pause, and the buttons' enabled state.

// Screens on which the open settings and the board do not fit together.
export const COMPACT_SCREEN = '(max-width: 640px), (max-height: 560px)';

export const $ = (id) => document.getElementById(id);
export const capitalized = (text) => text.replace(/^./, (c) => c.toUpperCase());
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// "a", "a and b", "a, b and c".
export function listed(items) {
  return items.length < 2 ? items.join('') : `${items.slice(0, -1).join(', ')} and ${items.at(-1)}`;
}

// Everything the page shows is drawn from these.
export const page = {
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

// Buttons are marked aria-disabled rather than disabled, so that one with
// the focus keeps it while the computer thinks.
export function setEnabled(button, enabled) {
  button.setAttribute('aria-disabled', String(!enabled));
}

export function isEnabled(button) {
  return button.getAttribute('aria-disabled') !== 'true';
}

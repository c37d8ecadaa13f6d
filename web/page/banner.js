// Owns the game-over banner (New game and Rematch beside the board) and the
// tally of the games ended since the page opened.

import { $, page } from './state.js';
import { isComputer, settings } from './settings.js';
import { sideName } from './words.js';

// The result beside the board once the game is over, with a new game and,
// against the computer, a rematch with the sides changed.
export function drawBanner() {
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
export function countResult() {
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

export function uncountResult() {
  const { counted, tally } = page;
  if (counted && counted.record === page.match.record()) {
    tally.set(counted.who, tally.get(counted.who) - 1);
    page.counted = null;
  }
}

// Owns the text around the board and the move list: the status, the notice,
// the record, the hint's line, the buttons' states and the steps through the
// game; draw() draws the whole page.

import { $, page, setEnabled } from './state.js';
import { isComputer, isHumanTurn, settings, settingsSummary } from './settings.js';
import { moveName, resultWords, showText, sideLabel, sideName } from './words.js';
import { drawBoard } from './board.js';
import { drawBanner } from './banner.js';
import { drawAnalysis } from './analysis.js';
import { address } from './address.js';
import { stepTo } from './turns.js';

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

export function shownHint() {
  return page.view === null && page.hint && page.hint.record === page.match.record() ? page.hint.move : null;
}

export function drawStatus() {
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

export function draw() {
  drawBoard();
  drawStatus();
  drawAnalysis();
}

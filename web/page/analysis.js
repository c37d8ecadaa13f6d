// Owns the analysis (every legal move scored by the search that plays, drawn
// as bars) and the hints: asking for them, when none can be given, and
// which searcher gives them.

import { $, capitalized, page } from './state.js';
import { isHumanTurn, settings, strengthWords } from './settings.js';
import { moveName, resultWords, showText, sideLabel, sideName } from './words.js';
import { announce, playerActed } from './keys.js';
import { draw, drawStatus, shownHint } from './status.js';
import { searchKey, searchRequest } from './searcher.js';
import { failed } from './turns.js';

export function analysisShown() {
  return $('showAnalysis').checked;
}

// The mover's own moves (pieces) in a count of plies from its move, as
// solvers count: its win comes with its own move, its loss after the
// opponent's, so either way half the plies rounded up.
function ownMoves(plies) {
  return Math.ceil(plies / 2);
}

// How a score reads: a value the expert proved, as a solver gives it ("wins
// in 7", "draw", "loses in 12", counted in the mover's own moves); a line a
// search found ("win", "loss", or with the expert's bound on its distance
// "win within 3"); a proven draw; or the number.
function scoreWords({ score, verdict, plies, proven }) {
  if (proven && (verdict === 'win' || verdict === 'loss')) {
    return `${verdict === 'win' ? 'wins' : 'loses'} in ${ownMoves(plies)}`;
  }
  if (verdict === 'win' || verdict === 'loss') {
    return plies > 0 ? `${verdict} within ${ownMoves(plies)}` : verdict;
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

export function drawAnalysis() {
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
    '★ marks the move the search plays.' +
    (analysis.moves.some((s) => s.proven)
      ? ' A value the expert proved reads as a solver gives it: wins in N or loses in N counts the ' +
        "mover's own moves to the end of the game under best play, draw that neither side can win; " +
        '"within N" is a line found, at most that far.'
      : ''),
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

export async function analyse() {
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
export function hintSource() {
  return settings().seconds > 0 ? { searcher: page.analyst, kind: 'analysis' } : { searcher: page.mover, kind: 'move' };
}

export async function askHint() {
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

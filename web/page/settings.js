// Owns the settings form: the games, searches and levels as the library's
// binding reports them, the level the settings make, the settings as one
// object, and who is a computer.

import { $, capitalized, page } from './state.js';
import { settingsChanged } from './turns.js';

export function gameOfWord(word) {
  return page.games.find((game) => game.word === word) ?? null;
}

export function settings() {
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
export function buildSettings() {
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

export function levelChosen() {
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
export function showLevel() {
  const seconds = Number($('seconds').value);
  const index = page.levels.findIndex((level) => isLevel(level, settings(), seconds));
  $('level').value = String(index + 1);
  $('brainsize').disabled = settings().seconds > 0;
}

export function isComputer(side) {
  const { mode, computerSide } = settings();
  return mode === 'cvc' || (mode === 'hvc' && side === computerSide);
}

export function isHumanTurn() {
  const match = page.match;
  return page.view === null && match.result() === -1 && !isComputer(match.sideToMove());
}

export function settingsSummary() {
  const chosen = (id) => $(id).selectedOptions[0].textContent;
  return `${chosen('game')} · ${chosen('mode')} · ${strengthWords()}`;
}

// The search that plays, in words: "level 5, master: alpha-beta, brain 9",
// "alpha-beta, 1 s a move".
export function strengthWords() {
  const level = page.levels[Number($('level').value) - 1];
  if (level) {
    return `level ${$('level').value}, ${level.text}`;
  }
  const { search, seconds, brainsize } = settings();
  const title = $('search').selectedOptions[0].textContent.toLowerCase();
  return `${title}, ${seconds > 0 ? `${seconds} s a move` : `brain ${brainsize}`}`;
}

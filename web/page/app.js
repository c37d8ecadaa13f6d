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
//
// This module starts the page: it loads the library, builds the settings and
// the board and wires the controls, or says why the game could not start.
// The rest is one module a concern, each owning what its head says:
//   state.js     what the page shows is drawn from, and small helpers
//   settings.js  the games and searches the library lists, and the settings
//   words.js     the sides, moves, places, lines and results in words
//   board.js     the board: its buttons, pieces, falls and arrow keys
//   status.js    the status, the record and the move list
//   banner.js    the game-over banner and the tally of games
//   analysis.js  the analysis and the hints
//   searcher.js  the searches in the workers
//   address.js   the address: the game and record it names
//   turns.js     the turns: moves, undo, steps, new games
//   keys.js      the page's keys and its announcements

import { $, COMPACT_SCREEN, page } from './state.js';
import { buildSettings, levelChosen } from './settings.js';
import { onKey } from './keys.js';
import { boardTargets, onBoardKey, rove, shownMatch } from './board.js';
import { askHint } from './analysis.js';
import { Searcher } from './searcher.js';
import { openAddress } from './address.js';
import {
  addressChanged, newGame, positionChanged, rematch, settingsChanged, stepTo, undo,
} from './turns.js';

const LOAD_FAILURE =
  'The game could not be loaded. Reload the page to try again; if that does not help, ' +
  'use a current browser with WebAssembly turned on.';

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

// The searches run here, off the page's thread, so that the page keeps
// answering while the computer thinks. One request at a time, in order:
//   { id, kind: 'move' | 'analysis', game, record, search, brainsize, seconds }
// answered by { id, move } (the move the side to move's player chooses) or
// { id, analysis: { moves: [{ move, score, verdict, plies }], chosen, depth } }
// (every legal move scored from the mover's view by the search that plays,
// and the move it plays), or { id, error } when it failed. search is a word
// of twoply's searches(); seconds > 0 bounds a move by time (an exact search
// then deepens for as long as the time allows, the brain size plays no
// part), and the expert search always has a time. The analysis of a timed
// search is made within the same time.
//
// Where the page is cross-origin isolated it first sends { kind: 'share',
// stops }, an Int32Array on shared memory whose element 0 is the id of the
// newest request the page has dropped. The expert search reads it where it
// reads its clock and ends when it covers the request it runs, so the page
// can stop a search in place; a dropped request not yet begun is skipped.
'use strict';

importScripts('module.js');
importScripts(TWOPLY_SCRIPT);

const ready = createTwoply();
const matches = new Map();
let stops = null;

function matchFor(twoply, game) {
  if (!matches.has(game)) {
    matches.set(game, new twoply.Match(game));
  }
  return matches.get(game);
}

function dropped(id) {
  return stops !== null && Atomics.load(stops, 0) >= id;
}

function stopHook(request) {
  return stops === null ? undefined : () => dropped(request.id);
}

// The library makes the computer of the request's settings.
function move(match, request) {
  return match.move(request.search, request.brainsize, request.seconds, stopHook(request));
}

function analysis(match, request) {
  if (request.search === 'expert') {
    return match.expertScores(request.seconds, stopHook(request));
  }
  const minimax = request.search === 'minimax';
  if (request.seconds > 0) {
    return match.timedScores(request.seconds, minimax);
  }
  return match.scores(request.brainsize, minimax);
}

self.onmessage = async (event) => {
  const request = event.data;
  if (request.kind === 'share') {
    stops = request.stops;
    return;
  }
  try {
    const twoply = await ready;
    if (dropped(request.id)) {
      self.postMessage({ id: request.id, dropped: true });
      return;
    }
    const match = matchFor(twoply, request.game);
    if (match.playRecord(request.record) !== request.record.length) {
      throw new Error(`record ${request.record} holds an illegal move`);
    }
    if (request.kind === 'move') {
      self.postMessage({ id: request.id, move: move(match, request) });
    } else {
      self.postMessage({ id: request.id, analysis: analysis(match, request) });
    }
  } catch (error) {
    self.postMessage({ id: request.id, error: String(error && error.message ? error.message : error) });
  }
};

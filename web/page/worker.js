// The searches run here, off the page's thread, so that the page keeps
// answering while the computer thinks. One request at a time, in order:
//   { id, kind: 'move' | 'analysis', game, record, search, brainsize, seconds }
// answered by { id, move } (the move the side to move's player chooses) or
// { id, scores: [{ move, score }, ...] }, or { id, error } when it failed.
// search is a word of twoply's searches(); seconds > 0 bounds a move by
// time (the brain size then caps the depth of an exact search), and the
// expert search always has a time.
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

function move(match, request) {
  if (request.search === 'expert') {
    return match.expertMove(request.seconds, stops === null ? undefined : () => dropped(request.id));
  }
  const minimax = request.search === 'minimax';
  if (request.seconds > 0) {
    return match.timedMove(request.seconds, request.brainsize, minimax);
  }
  return match.computerMove(request.brainsize, minimax);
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
      const minimax = request.search === 'minimax';
      self.postMessage({ id: request.id, scores: match.analysis(request.brainsize, minimax) });
    }
  } catch (error) {
    self.postMessage({ id: request.id, error: String(error && error.message ? error.message : error) });
  }
};

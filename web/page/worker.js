// The searches run here, off the page's thread, so that the page keeps
// answering while the computer thinks. One request at a time, in order:
//   { id, kind: 'move' | 'analysis', game, record, brainsize, minimax }
// answered by { id, move } (the move the side to move's player chooses) or
// { id, scores: [{ move, score }, ...] }, or { id, error } when it failed.
'use strict';

importScripts('twoply.js');

const ready = createTwoply();
const matches = new Map();

function matchFor(twoply, game) {
  if (!matches.has(game)) {
    matches.set(game, new twoply.Match(game));
  }
  return matches.get(game);
}

self.onmessage = async (event) => {
  const request = event.data;
  try {
    const twoply = await ready;
    const match = matchFor(twoply, request.game);
    if (match.playRecord(request.record) !== request.record.length) {
      throw new Error(`record ${request.record} holds an illegal move`);
    }
    if (request.kind === 'move') {
      self.postMessage({ id: request.id, move: match.computerMove(request.brainsize, request.minimax) });
    } else {
      self.postMessage({ id: request.id, scores: match.analysis(request.brainsize, request.minimax) });
    }
  } catch (error) {
    self.postMessage({ id: request.id, error: String(error && error.message ? error.message : error) });
  }
};

// Owns the talk with the search workers (worker.js): a Searcher per worker,
// the newest request winning, and the request the settings make for a move
// or an analysis.

import { page } from './state.js';
import { settings } from './settings.js';

export class Cancelled extends Error {}
class SearchFailed extends Error {}

// Whether a request's search reads the worker's stops while it runs (see
// worker.js): the expert's move and analysis do; the library's exact
// searches cannot be stopped.
function stoppable(request) {
  return request.search === 'expert';
}

// One worker that runs searches, one request at a time. The newest request
// wins: asking for another one drops the request on its way. Where the page
// is cross-origin isolated and the search is one that can be stopped, it is
// stopped in place through memory shared with the worker, which stays;
// otherwise the worker is ended and a new one started, which costs a core
// for a moment and fetches the script and the WebAssembly again. Asking
// again for the request on its way waits for the same answer.
export class Searcher {
  constructor() {
    this.nextId = 1;
    this.pending = null;
    this.stops = self.crossOriginIsolated ? new Int32Array(new SharedArrayBuffer(Int32Array.BYTES_PER_ELEMENT)) : null;
    this.start();
  }

  start() {
    this.broken = false;
    const worker = new Worker('worker.js');
    this.worker = worker;
    if (this.stops) {
      worker.postMessage({ kind: 'share', stops: this.stops });
    }
    worker.onmessage = (event) => this.receive(event.data);
    // The worker's script did not load or threw; the next request starts
    // a new one rather than waiting for this one. A worker ended while it
    // still loaded its scripts may report that it failed: it is no longer
    // this searcher's, and its failure is nobody's.
    worker.onerror = (event) => {
      event.preventDefault();
      if (this.worker !== worker) {
        return;
      }
      this.broken = true;
      this.settle(null, new SearchFailed(event.message || 'the search worker failed'));
    };
  }

  ask(request) {
    const key = JSON.stringify(request);
    if (this.pending?.key === key) {
      return this.pending.promise;
    }
    this.cancel();
    if (this.broken) {
      this.worker.terminate();
      this.start();
    }
    const id = this.nextId++;
    const pending = { id, key, stoppable: stoppable(request) };
    pending.promise = new Promise((resolve, reject) => Object.assign(pending, { resolve, reject }));
    this.pending = pending;
    this.worker.postMessage({ id, ...request });
    return pending.promise;
  }

  receive(reply) {
    if (this.pending?.id === reply.id) {
      this.settle(reply, reply.error ? new SearchFailed(reply.error) : null);
    }
  }

  settle(reply, error) {
    const pending = this.pending;
    if (!pending) {
      return;
    }
    this.pending = null;
    if (error) {
      pending.reject(error);
    } else {
      pending.resolve(reply);
    }
  }

  cancel() {
    if (!this.pending) {
      return;
    }
    if (this.stops && this.pending.stoppable) {
      Atomics.store(this.stops, 0, this.pending.id);
      this.settle(null, new Cancelled());
      return;
    }
    this.worker.terminate();
    this.settle(null, new Cancelled());
    this.start();
  }
}

// The move and the analysis use the same search, at the brain size or
// within the time a move (where the brain size plays no part).
export function searchRequest(kind) {
  const { brainsize, search, seconds } = settings();
  const record = page.match.record();
  return { kind, game: page.game.word, record, brainsize: seconds > 0 ? 0 : brainsize, search, seconds };
}

export function searchKey(kind) {
  return JSON.stringify(searchRequest(kind));
}

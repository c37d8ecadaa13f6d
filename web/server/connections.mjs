// The server's hold on its connections: the caps on how many are open, in
// all and from one client address, and how long a connection may stay
// silent or take over a request. startServer (serve.mjs) hands each new
// connection to Connections and gives node's server the timeouts.

// A browser opens a handful of connections to a site; these leave room for
// many browsers and none for a flood. Past either cap a new connection
// closes the oldest one that is not in the middle of a request, or, when
// every one is, is answered 503 and closed.
export const MAX_CONNECTIONS = 256;
export const MAX_CONNECTIONS_PER_CLIENT = 64;
// How long a connection may stay silent (nothing sent either way), and how
// long a request's head, and the whole request, may take to arrive.
export const IDLE_TIMEOUT_MS = 30000;
export const HEADERS_TIMEOUT_MS = 10000;
export const REQUEST_TIMEOUT_MS = 30000;

// The open connections, oldest first, each with its client's address and
// how many of its requests are being answered (more than one when a client
// pipelines); enforces the caps as each new one comes.
export class Connections {
  constructor({ total, perClient }) {
    this.total = total;
    this.perClient = perClient;
    this.open = new Map();  // socket -> { client, answering }
    this.byClient = new Map();  // address -> count
  }

  // Takes the new socket in, making room by closing the oldest idle one
  // where a cap is reached; false when no room can be made.
  admit(socket) {
    const client = socket.remoteAddress ?? '';
    const full = () => this.open.size >= this.total;
    const crowded = () => (this.byClient.get(client) ?? 0) >= this.perClient;
    if (crowded() && !this.closeOldestIdle((entry) => entry.client === client)) {
      return false;
    }
    if (full() && !this.closeOldestIdle(() => true)) {
      return false;
    }
    this.open.set(socket, { client, answering: 0 });
    this.byClient.set(client, (this.byClient.get(client) ?? 0) + 1);
    socket.once('close', () => this.forget(socket));
    return true;
  }

  closeOldestIdle(matches) {
    for (const [socket, entry] of this.open) {
      if (entry.answering === 0 && matches(entry)) {
        this.forget(socket);
        socket.destroy();
        return true;
      }
    }
    return false;
  }

  forget(socket) {
    const entry = this.open.get(socket);
    if (!entry) {
      return;
    }
    this.open.delete(socket);
    const left = this.byClient.get(entry.client) - 1;
    if (left > 0) {
      this.byClient.set(entry.client, left);
    } else {
      this.byClient.delete(entry.client);
    }
  }

  // A request of the socket is being answered until its response ends.
  track(request, response) {
    const entry = this.open.get(request.socket);
    if (!entry) {
      return;
    }
    entry.answering += 1;
    response.once('close', () => {
      entry.answering -= 1;
    });
  }
}

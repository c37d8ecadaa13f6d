// The page's searching in headless Chromium: the strict content security
// policy it runs under, the levels and searches of its settings, and a
// search stopped in place in the worker that keeps running. Every state the
// tests wait for is checked with axe-core.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { close, record, SITE, usePages, waitForMoves } from './support.mjs';

const TEST_TIMEOUT_MS = 180_000;

const pages = usePages();

// Messages of the browser's console that tell of a blocked script, from the
// page or its workers.
function watchPolicy(page) {
  page.policyMessages = [];
  page.on('console', (message) => {
    if (/Content Security Policy|unsafe-eval/i.test(message.text())) {
      page.policyMessages.push(message.text());
    }
  });
}

describe('the policy', () => {
  test('the page plays under a policy that makes no script from text', { timeout: TEST_TIMEOUT_MS }, async () => {
    const script = fs.readFileSync(path.join(SITE, 'twoply.js'), 'utf8');
    assert.doesNotMatch(script, /new Function|\beval\(/, 'the module makes no function from text');
    let policy = null;
    const page = await pages.open('#four/4', {}, {
      watch: (p) => {
        watchPolicy(p);
        p.on('response', (response) => {
          if (new URL(response.url()).pathname === '/') {
            policy = response.headers()['content-security-policy'];
          }
        });
      },
    });
    assert.doesNotMatch(policy, /'unsafe-eval'/);
    await waitForMoves(page, 2);
    assert.equal((await record(page)).length, 2, "the worker's search answered");
    assert.deepEqual(page.policyMessages, [], 'nothing blocked, in the page or its worker');
    await close(page);
  });
});

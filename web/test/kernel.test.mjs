// Four in a row's SIMD kernel in the WebAssembly build that the page loads
// where the browser has SIMD, against the plain scans on random boards,
// under node (web/tools/kernel_check.cpp; scripts/web.sh builds it).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { ROOT } from './support.mjs';

test('the SIMD kernel gives what the plain scans give on every random board', () => {
  const run = spawnSync(
    process.execPath,
    [path.join(ROOT, 'web/tools/run.mjs'), path.join(ROOT, 'build/web/tools/kernel_check.js')],
    { encoding: 'utf8' },
  );
  assert.equal(run.status, 0, `${run.stdout}${run.stderr}`);
  assert.match(run.stdout, /the simd128 kernel agrees with the plain scans/);
});

// Runs a program of web/tools compiled to WebAssembly under node:
//   node web/tools/run.mjs PROGRAM.js [ARGUMENTS...]
// The toolchain's own loader fetches the .wasm under node, which node's
// fetch cannot do for a file path, so the bytes are handed over directly.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [program, ...args] = process.argv.slice(2);
const create = createRequire(import.meta.url)(path.resolve(program));
const wasmBinary = fs.readFileSync(program.replace(/\.js$/, '.wasm'));
await create({ wasmBinary, arguments: args });

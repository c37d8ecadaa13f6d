// Which build of the library this browser runs, for the page and its
// workers alike: the one with WebAssembly's SIMD instructions (four in a
// row's scans several times faster) where the browser compiles them, else
// the plain one. A module that holds a SIMD instruction does not load at all
// where SIMD is missing, so the choice is made before anything loads, by
// validating a tiny module that holds one.
'use strict';

// (module (func (result v128) i32.const 0 i8x16.splat))
const SIMD_PROBE = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // the magic number and version 1
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // one type: () -> v128
  0x03, 0x02, 0x01, 0x00, // one function of that type
  0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x0b, // its body
]);

const TWOPLY_SCRIPT = WebAssembly.validate(SIMD_PROBE) ? 'twoply-simd.js' : 'twoply.js';

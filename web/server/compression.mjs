// The compression of an answer: the strict reading of Accept-Encoding (an
// entry whose q-value does not read is left out), the choice among the
// server's encodings or the file as it is, the tag of one version in one
// encoding, and the compressed copies, made once per file version in a
// temporary folder that goes when its server closes or the process exits.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const ENCODERS = {
  br: promisify(zlib.brotliCompress),
  gzip: promisify(zlib.gzip),
};
// The server's preference when the client takes several.
const ENCODING_ORDER = ['br', 'gzip'];

// A q-value as HTTP writes it: 0 to 1 with at most three decimals.
const Q_VALUE = /^(?:0(?:\.\d{0,3})?|1(?:\.0{0,3})?)$/;

// The codings the Accept-Encoding header names, each to whether it is taken
// (q above 0). An entry whose q-value or other parameter does not read is
// left out, as if not sent, so it never counts as taken.
function acceptedCodings(header) {
  const taken = new Map();
  for (const part of (header ?? '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';').map((p) => p.trim());
    if (!name) {
      continue;
    }
    let q = 1;
    let readable = true;
    for (const parameter of parameters) {
      const found = /^q=(.*)$/.exec(parameter);
      if (found && Q_VALUE.test(found[1])) {
        q = Number(found[1]);
      } else {
        readable = false;
      }
    }
    if (readable) {
      taken.set(name, q > 0);
    }
  }
  return taken;
}

// The first of the server's encodings that the header takes (by name or by
// *), null for the file as it is, or undefined when the header refuses even
// that (identity;q=0, or *;q=0 without naming identity).
export function chooseEncoding(header, compressible) {
  const taken = acceptedCodings(header);
  const chosen = compressible
    ? ENCODING_ORDER.find((name) => taken.get(name) ?? taken.get('*') ?? false)
    : undefined;
  if (chosen) {
    return chosen;
  }
  const identity = taken.get('identity') ?? taken.get('*') ?? true;
  return identity ? null : undefined;
}

// The ETag names one version of one file in one encoding.
export function entityTag(stat, encoding) {
  const version = `${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}`;
  return `"${version}${encoding ? `-${encoding}` : ''}"`;
}

// Compressed copies live in a private folder of the server's, one file per
// version and encoding, so each is made once and send serves it as it
// serves any file. The folders go when their server closes or the process
// exits.
const compressedFolders = new Set();
process.once('exit', () => {
  for (const folder of compressedFolders) {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

export function removeCompressed(site) {
  if (site.compressedFolder) {
    fs.rmSync(site.compressedFolder, { recursive: true, force: true });
    compressedFolders.delete(site.compressedFolder);
    site.compressedFolder = null;
    site.compressed.clear();
  }
}

// The name, in the server's compressed folder, of the file's version in the
// encoding, made first when it is not there yet. The copy is written under
// another name and renamed, so no request meets it half written.
export async function compressedFile(site, file, tag, encoding) {
  const key = `${file}\0${tag}`;
  if (!site.compressed.has(key)) {
    site.compressed.set(key, (async () => {
      if (!site.compressedFolder) {
        site.compressedFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'twoply-compressed-'));
        compressedFolders.add(site.compressedFolder);
      }
      const name = `${crypto.createHash('sha256').update(key).digest('hex').slice(0, 32)}.${encoding}`;
      const bytes = await ENCODERS[encoding](await fs.promises.readFile(file));
      const partial = path.join(site.compressedFolder, `${name}.partial`);
      await fs.promises.writeFile(partial, bytes);
      await fs.promises.rename(partial, path.join(site.compressedFolder, name));
      return name;
    })());
  }
  try {
    return await site.compressed.get(key);
  } catch (error) {
    site.compressed.delete(key);
    throw error;
  }
}

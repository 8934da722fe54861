// Feeds a file to a 120 x 40 headless terminal with 5000 lines of scrollback in 16 KiB chunks,
// the way a pseudo terminal's reader hands them over, and prints the time from the first write to
// the end of the last one. Usage: node feed-bench.js <file>
'use strict';
const fs = require('fs');
const { Terminal } = require('@xterm/headless');

console.log = console.warn = () => {};

async function main() {
  const bytes = new Uint8Array(fs.readFileSync(process.argv[2]));
  const term = new Terminal({ cols: 120, rows: 40, scrollback: 5000, allowProposedApi: true });
  const chunk = 16384;
  const start = process.hrtime.bigint();
  // The package refuses to queue much more than a few megabytes: wait for it every 64 chunks.
  for (let at = 0, n = 0; at < bytes.length; at += chunk, n++) {
    const piece = bytes.subarray(at, Math.min(at + chunk, bytes.length));
    if (n % 64 === 63) {
      await new Promise((done) => term.write(piece, done));
    } else {
      term.write(piece);
    }
  }
  await new Promise((done) => term.write('', done));
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  const mb = bytes.length / 1048576;
  process.stdout.write(`xterm-headless: ${mb.toFixed(0)} MB in ${ms.toFixed(0)} ms (${(mb / (ms / 1000)).toFixed(1)} MB/s)\n`);
  term.dispose();
}

main().catch(() => process.exit(1));

// Feeds each file's bytes to a headless terminal of the given size and prints the screen that
// results: "screen <file>", "cursor <x> <y>", "alt <0|1>", then one line per row with a cell per
// word, "<code point>/<width>/<foreground>/<background>/<attribute bits>", colours written as
// d (default), p<index> or r<rrggbb>; a never-written cell counts as a space.
// Usage: node screen-dump.js <cols> <rows> <file>...
'use strict';
const fs = require('fs');
const { Terminal } = require('@xterm/headless');

// The package reports sequences it rejects through console.log; stdout carries only the dumps,
// and a rejected sequence shows in the compared screens anyway.
console.log = console.warn = () => {};

function colour(mode, value, isDefault, isPalette) {
  if (isDefault) return 'd';
  if (isPalette) return 'p' + value;
  return 'r' + value.toString(16).padStart(6, '0');
}

function dumpCell(cell) {
  const chars = cell.getChars();
  const cp = chars.length ? chars.codePointAt(0) : (cell.getWidth() === 0 ? 0 : 32);
  const fg = colour(cell.getFgColorMode(), cell.getFgColor(), cell.isFgDefault(), cell.isFgPalette());
  const bg = colour(cell.getBgColorMode(), cell.getBgColor(), cell.isBgDefault(), cell.isBgPalette());
  const attrs = (cell.isBold() ? 1 : 0) | (cell.isDim() ? 2 : 0) | (cell.isItalic() ? 4 : 0) |
      (cell.isUnderline() ? 8 : 0) | (cell.isBlink() ? 16 : 0) | (cell.isInverse() ? 32 : 0) |
      (cell.isInvisible() ? 64 : 0) | (cell.isStrikethrough() ? 128 : 0);
  return `${cp}/${cell.getWidth()}/${fg}/${bg}/${attrs}`;
}

function dump(term, file) {
  const buf = term.buffer.active;
  const out = [`screen ${file}`, `cursor ${buf.cursorX} ${buf.cursorY}`, `alt ${buf.type === 'alternate' ? 1 : 0}`];
  for (let y = 0; y < term.rows; y++) {
    const line = buf.getLine(buf.baseY + y);
    const cells = [];
    for (let x = 0; x < term.cols; x++) cells.push(dumpCell(line.getCell(x)));
    out.push(cells.join(' '));
  }
  return out.join('\n') + '\n';
}

async function main() {
  const [cols, rows, ...files] = process.argv.slice(2);
  for (const file of files) {
    const term = new Terminal({ cols: +cols, rows: +rows, scrollback: 1000, allowProposedApi: true });
    await new Promise((done) => term.write(new Uint8Array(fs.readFileSync(file)), done));
    process.stdout.write(dump(term, file));
    term.dispose();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });

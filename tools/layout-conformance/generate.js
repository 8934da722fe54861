// Writes the fixture trees of the case tables (cases-*.js) as JSON files under
// tests/vorn/layout/conformance/<family>/<name>.json, without boxes; record.js adds those.
// A fixture whose tree is unchanged keeps its recorded boxes.
'use strict';

const fs = require('fs');
const path = require('path');

const OUT = path.resolve(__dirname, '../../tests/vorn/layout/conformance');
const TABLES = fs.readdirSync(__dirname).filter((f) => /^cases-.*\.js$/.test(f)).sort();

// The tree without its recorded boxes, for comparing an existing fixture with its case.
function strip(node) {
  const out = { style: node.style };
  if (node.content) out.content = node.content;
  if (node.tokens) out.tokens = node.tokens;
  if (node.children) out.children = node.children.map(strip);
  return out;
}

let written = 0;
for (const table of TABLES) {
  const { viewport, families } = require(`./${table}`);
  for (const [family, cases] of Object.entries(families)) {
    fs.mkdirSync(path.join(OUT, family), { recursive: true });
    for (const [name, root] of Object.entries(cases)) {
      const file = path.join(OUT, family, `${name}.json`);
      const fixture = { viewport, root };
      if (fs.existsSync(file)) {
        const old = JSON.parse(fs.readFileSync(file, 'utf8'));
        const same = JSON.stringify({ v: old.viewport, r: strip(old.root) }) ===
          JSON.stringify({ v: viewport, r: strip(root) });
        if (same) continue;
      }
      fs.writeFileSync(file, `${JSON.stringify(fixture, null, 2)}\n`);
      written++;
    }
  }
}
console.log(`${written} fixture trees written`);

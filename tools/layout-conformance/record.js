// Records the expected boxes of the layout conformance fixtures: each fixture becomes an HTML
// page (html.js), headless Chromium lays it out, and the border box of every node (x, y, width,
// height in CSS pixels from the viewport origin, the space the root is laid out in) is written
// back into the fixture as "box". The page is set from memory and every request is refused, so
// nothing is fetched. Usage: node record.js [fixture.json ...] (default: every fixture).
'use strict';

const fs = require('fs');
const path = require('path');
const { withBrowser } = require('./browser');
const { fixtureHtml } = require('./html');

const ROOT = path.resolve(__dirname, '../..');
const FIXTURES = path.join(ROOT, 'tests/vorn/layout/conformance');
function listFixtures(dir) {
  const out = [];
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) out.push(...listFixtures(p));
    else if (e.name.endsWith('.json')) out.push(p);
  }
  return out.sort();
}

// Pretty JSON that keeps small objects (styles, boxes, edges) on one line, so a fixture reads
// as a tree.
function format(v, indent) {
  const flat = JSON.stringify(v);
  const pad = '  '.repeat(indent);
  if (v === null || typeof v !== 'object' || (flat.length <= 100 && !flat.includes('"children"'))) {
    return flat.replace(/":/g, '": ').replace(/,"/g, ', "');
  }
  const inner = '  '.repeat(indent + 1);
  if (Array.isArray(v)) {
    return `[\n${v.map((x) => inner + format(x, indent + 1)).join(',\n')}\n${pad}]`;
  }
  const fields = Object.entries(v).map(([k, x]) => `${inner}${JSON.stringify(k)}: ${format(x, indent + 1)}`);
  return `{\n${fields.join(',\n')}\n${pad}}`;
}

async function recordOne(context, file) {
  const fixture = JSON.parse(fs.readFileSync(file, 'utf8'));
  const { html, nodes } = fixtureHtml(fixture);
  const page = await context.newPage();
  await page.setViewportSize(fixture.viewport || { width: 800, height: 600 });
  await page.setContent(html, { waitUntil: 'load' });
  const boxes = await page.evaluate((count) => {
    const out = [];
    for (let i = 0; i < count; i++) {
      const r = document.getElementById(`n${i}`).getBoundingClientRect();
      out.push({ x: r.x, y: r.y, width: r.width, height: r.height });
    }
    return out;
  }, nodes.length);
  await page.close();
  nodes.forEach((node, i) => {
    node.box = boxes[i];
  });
  fs.writeFileSync(file, `${format(fixture, 0)}\n`);
}

async function main() {
  const files = process.argv.length > 2 ? process.argv.slice(2).map((f) => path.resolve(f)) : listFixtures(FIXTURES);
  await withBrowser({ width: 800, height: 600 }, async (context) => {
    for (const f of files) {
      await recordOne(context, f);
      console.log(`recorded ${path.relative(ROOT, f)}`);
    }
  });
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});

// Cuts a conformance tree down to the smallest tree on which the engine still disagrees with the
// browser the same way, so the rule behind a difference can be read off a few nodes. Each round
// tries, in batches, every single cut (a subtree removed, a node replaced by its children, a style
// property removed, a leaf's tokens halved or one fewer), records the candidates in headless
// Chromium, lays them out with the conformance test program and keeps the first candidate whose
// differences still include a line matching the wanted pattern. It stops when no cut keeps it.
// Usage: node reduce.js <fixture.json> <out.json> [pattern]
//   pattern   a regular expression a difference line must match ("width 140.000000, browser 120"),
//             default any difference; without one the tree tends to drift to another difference
//   STRIP     style properties taken out of every node first (comma separated, e.g.
//             "aspectRatio,float"; a leaf keeps its maxHeight), default none
//   LAYOUT_TESTS  the conformance test program, default build/asan/vorn_layout_tests
// The candidates live in tests/vorn/layout/conformance/zz-reduce-<pid>/ while it runs (the test
// program reads its fixtures from there) and the folder is removed at the end.
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { withBrowser } = require('./browser');
const { fixtureHtml } = require('./html');

const ROOT = path.resolve(__dirname, '../..');
const TAG = String(process.pid);
const SCRATCH = path.join(ROOT, 'tests/vorn/layout/conformance', `zz-reduce-${TAG}`);
const PROGRAM = process.env.LAYOUT_TESTS || path.join(ROOT, 'build/asan/vorn_layout_tests');
const STRIP = (process.env.STRIP || '').split(',').filter(Boolean);
const BATCH = 40;

const clone = (x) => JSON.parse(JSON.stringify(x));
const count = (n) => 1 + (n.children || []).reduce((a, c) => a + count(c), 0);

function clean(n) {
  delete n.box;
  for (const k of STRIP) {
    if (k === 'maxHeight' && !(n.children && n.children.length)) continue;
    if (n.style) delete n.style[k];
  }
  (n.children || []).forEach(clean);
}

function nodesOf(n, p, out) {
  out.push([n, p]);
  (n.children || []).forEach((c, i) => nodesOf(c, p.concat(i), out));
  return out;
}

function at(tree, p) {
  let n = tree.root;
  for (const i of p) n = n.children[i];
  return n;
}

// Every single cut of the tree, the largest first.
function cuts(tree) {
  const out = [];
  const all = nodesOf(tree.root, [], []);
  for (const [n, p] of all) {
    (n.children || []).forEach((c, i) => out.push((t) => {
      const parent = at(t, p);
      parent.children.splice(i, 1);
      if (!parent.children.length) delete parent.children;
    }));
  }
  for (const [n, p] of all) {
    (n.children || []).forEach((c, i) => {
      if (c.children && c.children.length) {
        out.push((t) => {
          const parent = at(t, p);
          parent.children.splice(i, 1, ...parent.children[i].children);
        });
      }
    });
  }
  for (const [n, p] of all) {
    for (const k of Object.keys(n.style || {})) {
      // The root keeps its width: without it the tree takes the viewport's.
      if (p.length === 0 && k === 'width') continue;
      out.push((t) => { delete at(t, p).style[k]; });
    }
    if (n.tokens > 1) {
      out.push((t) => { at(t, p).tokens = Math.ceil(at(t, p).tokens / 2); });
      out.push((t) => { at(t, p).tokens -= 1; });
    }
  }
  return out;
}

// Records each tree in the browser and returns, per tree, the engine's difference lines (null
// when the tree cannot be written as a page or the program did not lay it out).
async function differences(context, trees) {
  fs.rmSync(SCRATCH, { recursive: true, force: true });
  fs.mkdirSync(SCRATCH, { recursive: true });
  const page = await context.newPage();
  const names = [];
  for (const [i, tree] of trees.entries()) {
    let doc;
    try {
      doc = fixtureHtml(tree);
    } catch (e) {
      names.push(null);
      continue;
    }
    await page.setViewportSize(tree.viewport || { width: 800, height: 600 });
    await page.setContent(doc.html, { waitUntil: 'load' });
    const boxes = await page.evaluate((n) => Array.from({ length: n }, (_, k) => {
      const r = document.getElementById(`n${k}`).getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    }), doc.nodes.length);
    doc.nodes.forEach((node, k) => { node.box = boxes[k]; });
    fs.writeFileSync(path.join(SCRATCH, `c${i}.json`), JSON.stringify(tree));
    doc.nodes.forEach((node) => { delete node.box; });
    names.push(`c${i}`);
  }
  await page.close();
  let text = '';
  try {
    text = execFileSync(PROGRAM, [`--gtest_filter=*zz_reduce_${TAG}_*`], {
      encoding: 'utf8', maxBuffer: 1 << 28, stdio: ['ignore', 'pipe', 'ignore'],
    });
  } catch (e) {
    text = e.stdout || ''; // failing tests make it exit 1
  }
  const found = {};
  let current = null;
  const run = new RegExp(`^\\[ RUN +\\] .*zz_reduce_${TAG}_(c\\d+)$`);
  for (const line of text.split('\n')) {
    const m = line.match(run);
    if (m) {
      current = m[1];
      found[current] = [];
    } else if (/^\[ +(OK|FAILED) +\]/.test(line)) {
      current = null;
    } else if (current && /^root.*browser/.test(line)) {
      found[current].push(line.trim());
    }
  }
  return names.map((n) => (n && found[n]) || null);
}

async function main() {
  const [source, target, pattern] = process.argv.slice(2);
  if (!source || !target) throw new Error('usage: node reduce.js <fixture.json> <out.json> [pattern]');
  const wanted = pattern ? new RegExp(pattern) : null;
  const keeps = (d) => d && d.length > 0 && (!wanted || d.some((l) => wanted.test(l)));
  let tree = JSON.parse(fs.readFileSync(source, 'utf8'));
  clean(tree.root);
  try {
    await withBrowser({ width: 800, height: 600 }, async (context) => {
      let [diff] = await differences(context, [tree]);
      if (!keeps(diff)) throw new Error('the tree does not differ that way to begin with');
      console.log(`${count(tree.root)} nodes: ${diff[0]}`);
      for (let progress = true; progress;) {
        progress = false;
        const all = cuts(tree);
        for (let b = 0; b < all.length && !progress; b += BATCH) {
          const trees = all.slice(b, b + BATCH).map((cut) => {
            const t = clone(tree);
            cut(t);
            return t;
          });
          const diffs = await differences(context, trees);
          const k = diffs.findIndex(keeps);
          if (k >= 0) {
            tree = trees[k];
            diff = diffs[k];
            progress = true;
            console.log(`${count(tree.root)} nodes: ${diff[0]}`);
          }
        }
      }
      fs.writeFileSync(target, `${JSON.stringify(tree, null, 2)}\n`);
      console.log(`smallest tree (${count(tree.root)} nodes) in ${target}:\n${diff.join('\n')}`);
    });
  } finally {
    fs.rmSync(SCRATCH, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});

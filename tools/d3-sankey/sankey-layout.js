// Lays out graphs with d3-sankey and prints what the plot layout is compared with. Reads one
// graph per line of standard input as JSON: {"n": nodes, "links": [[source, target, value], ...],
// "align": "left" | "right" | "center" | "justify", "iterations", "nodeWidth", "nodePadding",
// "extent": [x0, y0, x1, y1]}. Prints per graph a line "graph <nodes> <links>", a line per node
// "<layer> <depth> <height> <value> <x0> <x1> <y0> <y1>" and a line of the link widths.
// With --bench <runs>, lays the first graph out that many times and prints the milliseconds of
// the fastest run instead.
'use strict';
const d3 = require('d3-sankey');

const aligns = {left: d3.sankeyLeft, right: d3.sankeyRight, center: d3.sankeyCenter, justify: d3.sankeyJustify};

function layout(g) {
  const [x0, y0, x1, y1] = g.extent;
  const s = d3.sankey()
      .nodeWidth(g.nodeWidth)
      .nodePadding(g.nodePadding)
      .nodeAlign(aligns[g.align])
      .iterations(g.iterations)
      .extent([[x0, y0], [x1, y1]]);
  const nodes = Array.from({length: g.n}, (_, i) => ({index: i}));
  const links = g.links.map(([source, target, value]) => ({source, target, value}));
  return s({nodes, links});
}

const lines = require('fs').readFileSync(0, 'utf8').split('\n').filter(l => l.trim());
const bench = process.argv.indexOf('--bench');
if (bench >= 0) {
  const runs = Number(process.argv[bench + 1]) || 10;
  const g = JSON.parse(lines[0]);
  let best = Infinity;
  for (let i = 0; i < runs; i++) {
    const t = process.hrtime.bigint();
    layout(g);
    best = Math.min(best, Number(process.hrtime.bigint() - t) / 1e6);
  }
  console.log(best.toFixed(3));
} else {
  for (const line of lines) {
    const out = layout(JSON.parse(line));
    const rows = [`graph ${out.nodes.length} ${out.links.length}`];
    for (const n of out.nodes) rows.push([n.layer, n.depth, n.height, n.value, n.x0, n.x1, n.y0, n.y1].join(' '));
    rows.push(out.links.map(l => l.width).join(' '));
    console.log(rows.join('\n'));
  }
}

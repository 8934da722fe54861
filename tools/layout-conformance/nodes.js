// Builders shared by the case tables: a node of a display value whose style may use the
// shorthands w and h (width, height) and cols and rows (grid templates).
'use strict';

const SHORTHANDS = { w: 'width', h: 'height', cols: 'gridTemplateColumns', rows: 'gridTemplateRows' };

function box(display, style = {}, children = []) {
  const s = { display };
  for (const [k, v] of Object.entries(style)) s[SHORTHANDS[k] || k] = v;
  const node = { style: s };
  if (children.length) node.children = children;
  return node;
}

module.exports = { box };

// Seeded random fixture trees that mix the layout modes where they meet: aspect ratios on blocks,
// flex items and grid items, column flex containers (wrapping, percentage and content bases),
// grids nested in flex containers and in other grids (spanning items, fr, minmax and
// fit-content tracks), floats of both sides in narrow containers, and blocks whose height a
// maximum clamps while margins would collapse through them. The same seed always gives the same
// trees, so a re-recording only changes the boxes. Only trees: the expected boxes come from the
// browser (record.js).
'use strict';

const { draws, family } = require('./random');

const SEED = 0x108a5;
const COUNT = 320;
const VP = { width: 400, height: 300 };

function tree(rand) {
  const { pick, chance, px } = draws(rand);
  // Ratios whose quotients of multiples of 5 stay exact in the browser's 1/64 px layout unit.
  const ratio = () => pick([0.5, 1, 2, 4]);
  const size = (lo, hi) => (chance(0.15) ? pick(['25%', '50%', '100%']) : chance(0.35) ? 'auto' : px(lo, hi));

  function decorate(s) {
    if (chance(0.25)) s.padding = px(0, 10);
    if (chance(0.15)) s.border = px(1, 4, 1);
    if (chance(0.12)) s.minWidth = px(20, 100);
    if (chance(0.12)) s.maxWidth = px(40, 200);
    if (chance(0.1)) s.minHeight = px(10, 60);
    if (chance(0.1)) s.maxHeight = px(20, 120);
  }

  // A leaf: sized, with measured content, with wrapping tokens, or sized by an aspect ratio.
  function leaf() {
    const r = rand();
    if (r < 0.25) {
      const s = { display: 'block', aspectRatio: ratio() };
      if (chance(0.6)) s.width = chance(0.2) ? pick(['50%', '100%']) : px(20, 120);
      else if (chance(0.5)) s.height = px(10, 80);
      if (chance(0.2)) s[pick(['maxHeight', 'maxWidth', 'minHeight', 'minWidth'])] = px(10, 100);
      return { style: s };
    }
    if (r < 0.45) return { style: { display: 'block' }, tokens: 1 + Math.floor(rand() * 12) };
    const s = { display: 'block', width: size(10, 120), height: size(10, 60) };
    decorate(s);
    if (chance(0.3)) {
      delete s.height;
      return { style: s, content: { width: px(10, 100), height: px(10, 50) } };
    }
    return { style: s };
  }

  // Grid tracks: fixed, fr, auto, percentages, minmax(auto, fr) and fit-content().
  function track() {
    return pick([
      () => px(30, 120),
      () => `${pick([1, 2])}fr`,
      () => 'auto',
      () => ({ minmax: ['auto', '1fr'] }),
      () => ({ minmax: [px(20, 60), '1fr'] }),
      () => ({ fitContent: px(30, 100) }),
      () => pick(['min-content', 'max-content']),
      () => '25%',
    ])();
  }

  function gridStyle(s) {
    s.display = 'grid';
    const cols = 1 + Math.floor(rand() * 3);
    s.gridTemplateColumns = Array.from({ length: cols }, track);
    if (chance(0.3)) s.gridTemplateRows = Array.from({ length: 1 + Math.floor(rand() * 2) }, () => pick(['auto', px(20, 60), '1fr']));
    if (chance(0.3)) s.columnGap = px(0, 15);
    if (chance(0.2)) s.rowGap = px(0, 15);
    if (chance(0.25)) s.alignItems = pick(['start', 'end', 'center', 'stretch']);
    if (chance(0.25)) s.justifyItems = pick(['start', 'end', 'center', 'stretch']);
    return cols;
  }

  function flexStyle(s) {
    s.display = 'flex';
    s.flexDirection = pick(['column', 'column', 'column-reverse', 'row', 'row-reverse']);
    if (chance(0.35)) s.flexWrap = pick(['wrap', 'wrap-reverse']);
    if (chance(0.3)) s.justifyContent = pick(['flex-start', 'flex-end', 'center', 'space-between', 'space-evenly']);
    if (chance(0.35)) s.alignItems = pick(['flex-start', 'flex-end', 'center', 'stretch']);
    if (chance(0.2)) s.alignContent = pick(['flex-start', 'center', 'space-between', 'stretch']);
    if (chance(0.2)) s.columnGap = px(0, 15);
    if (chance(0.2)) s.rowGap = px(0, 15);
  }

  function child(parent, depth, cols) {
    const node = depth < 3 && chance(0.35) ? container(depth + 1, parent) : leaf();
    const s = node.style;
    if (parent.display === 'flex') {
      if (chance(0.4)) s.flexGrow = pick([0, 1, 2]);
      if (chance(0.3)) s.flexShrink = pick([0, 1, 3]);
      if (chance(0.35)) s.flexBasis = pick(['0%', '50%', 'auto', px(0, 120)]);
      if (chance(0.15)) s.alignSelf = pick(['flex-start', 'flex-end', 'center', 'stretch']);
    } else if (parent.display === 'grid') {
      if (chance(0.3)) s.gridColumn = `span ${1 + Math.floor(rand() * Math.min(cols, 2))}`;
      if (chance(0.15)) s.gridRow = 'span 2';
      if (chance(0.2)) s.alignSelf = pick(['start', 'end', 'center', 'stretch']);
      if (chance(0.2)) s.justifySelf = pick(['start', 'end', 'center', 'stretch']);
    } else {
      if (chance(0.35)) s.margin = { top: px(0, 15), right: chance(0.1) ? 'auto' : px(0, 10), bottom: px(0, 15), left: px(0, 10) };
      if (chance(0.3) && !node.children) {
        s.float = pick(['left', 'right']);
        if (s.width === undefined || s.width === 'auto') s.width = px(20, 150);
        if (chance(0.25)) s.clear = pick(['left', 'right', 'both']);
      }
    }
    if (chance(0.06)) {
      s.position = 'absolute';
      delete s.float;
      delete s.clear;
      s.inset = { left: chance(0.5) ? px(0, 40) : 'auto', top: chance(0.5) ? px(0, 40) : 'auto' };
    }
    return node;
  }

  function container(depth, parent) {
    const s = { width: size(60, 300), height: chance(0.55) ? 'auto' : size(40, 200) };
    const r = rand();
    let cols = 1;
    if (r < 0.35) flexStyle(s);
    else if (r < 0.65) cols = gridStyle(s);
    else s.display = chance(0.2) ? 'flow-root' : 'block';
    decorate(s);
    if (chance(0.1) && parent && parent.display !== 'flex') s.aspectRatio = ratio();
    // A narrow block of floats: the case where a float of one side meets floats of the other.
    if (s.display === 'block' && chance(0.3)) s.width = px(40, 120);
    const n = 1 + Math.floor(rand() * 4);
    const children = [];
    for (let i = 0; i < n; i++) children.push(child(s, depth, cols));
    return { style: s, children };
  }

  const root = container(0, null);
  Object.assign(root.style, { width: px(200, 380), position: 'relative' });
  if (typeof root.style.height === 'string' && root.style.height.endsWith('%')) root.style.height = 'auto';
  delete root.style.aspectRatio;
  return root;
}

module.exports = { viewport: VP, families: { 'random-mixed': family(SEED, COUNT, tree) }, seed: SEED, count: COUNT };

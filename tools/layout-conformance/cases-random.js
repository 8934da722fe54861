// Seeded random fixture trees mixing block flow, floats, flexbox and absolutely positioned boxes
// with percentages, minimum and maximum sizes, auto margins and aspect ratios. The same seed
// always gives the same trees, so a re-recording only changes the boxes. Only trees: the
// expected boxes come from the browser (record.js).
'use strict';

const { draws, family } = require('./random');

const SEED = 0x5eed80;
const COUNT = 300;
const VP = { width: 400, height: 300 };

function tree(rand) {
  const { pick, chance, px } = draws(rand);

  // A length for a width or height: mostly pixels, sometimes a percentage or auto.
  const size = (lo, hi) => (chance(0.15) ? pick(['25%', '50%', '100%']) : chance(0.3) ? 'auto' : px(lo, hi));
  // Percentages of padding and margins are sixteenths, which the browser's 1/64 px layout unit holds
  // exactly for any whole-pixel basis.
  const margin = () => (chance(0.15) ? 'auto' : chance(0.1) ? '6.25%' : px(0, 15));

  // Sizes, spacing and limits of any box. Percentage padding, a maximum height and an aspect
  // ratio go only on leaves: on containers they meet rules the engine knowingly applies unlike
  // the browser (see the allowlist), which the fixtures of those rules already cover.
  function decorate(s, isLeaf) {
    if (chance(0.3)) s.padding = isLeaf && chance(0.2) ? '6.25%' : px(0, 10);
    if (chance(0.2)) s.border = px(1, 5, 1);
    if (chance(0.15)) s.minWidth = px(20, 120);
    if (chance(0.15)) s.maxWidth = chance(0.3) ? '75%' : px(40, 200);
    if (chance(0.1)) s.minHeight = px(10, 80);
    if (isLeaf && chance(0.1)) s.maxHeight = px(20, 120);
    if (chance(0.1)) s.boxSizing = 'content-box';
    if (chance(0.1)) s.direction = 'rtl';
  }

  // A sized leaf, one with measured content, or one whose height comes from an aspect ratio.
  function leaf() {
    const s = { display: 'block', width: size(10, 120), height: size(10, 60) };
    if (chance(0.1)) return { style: { display: 'block', width: px(20, 120), aspectRatio: pick([0.5, 1, 2, 4]) } };
    decorate(s, true);
    if (chance(0.3)) {
      delete s.height;
      return { style: s, content: { width: px(10, 100), height: px(10, 50) } };
    }
    return { style: s };
  }

  function flexStyle(s) {
    s.display = 'flex';
    s.flexDirection = pick(['row', 'row', 'column', 'row-reverse', 'column-reverse']);
    if (chance(0.4)) s.flexWrap = pick(['wrap', 'wrap-reverse']);
    if (chance(0.4)) s.justifyContent = pick(['flex-start', 'flex-end', 'center', 'space-between', 'space-around', 'space-evenly']);
    if (chance(0.4)) s.alignItems = pick(['flex-start', 'flex-end', 'center', 'stretch', 'baseline']);
    if (chance(0.2)) s.alignContent = pick(['flex-start', 'center', 'space-between', 'stretch']);
    if (chance(0.2)) s.columnGap = px(0, 20);
    if (chance(0.2)) s.rowGap = px(0, 20);
  }

  // A child of a container: flex items get flex factors, block children may float or have auto
  // margins, any may be absolutely positioned. A block that holds floats gets no children that
  // start their own formatting context, and an aspect-ratio leaf is never a flex item (both meet
  // rules the engine knowingly applies unlike the browser).
  function child(parent, depth, hasFloats) {
    let node = depth < 3 && chance(0.3) ? container(depth + 1, parent.display !== 'flex' && hasFloats) : leaf();
    if (parent.display === 'flex') {
      while (node.style.aspectRatio) node = leaf();
    }
    const s = node.style;
    if (parent.display === 'flex') {
      if (chance(0.4)) s.flexGrow = pick([0, 1, 2]);
      if (chance(0.3)) s.flexShrink = pick([0, 1, 3]);
      if (chance(0.3) && typeof parent.width === 'number') s.flexBasis = chance(0.3) ? pick(['0%', '50%']) : px(0, 150);
      if (chance(0.15)) s.alignSelf = pick(['flex-start', 'flex-end', 'center', 'stretch']);
    } else {
      if (chance(0.3)) s.margin = { top: px(0, 15), right: margin(), bottom: px(0, 15), left: margin() };
      if (chance(0.25) && !node.children) {
        s.float = pick(['left', 'right']);
        if (chance(0.3)) s.clear = pick(['left', 'right', 'both']);
      } else if (chance(0.1)) {
        s.clear = pick(['left', 'right', 'both']);
      }
    }
    if (chance(0.08)) {
      s.position = 'absolute';
      delete s.float;
      delete s.clear;
      s.inset = { left: chance(0.5) ? px(0, 50) : 'auto', top: chance(0.5) ? px(0, 50) : 'auto', right: chance(0.3) ? px(0, 50) : 'auto' };
    } else if (chance(0.08)) {
      s.position = 'relative';
      s.inset = { left: px(0, 20), top: px(0, 20) };
    }
    return node;
  }

  // A flex or block container. Inside a block that holds floats it stays a plain block, and a
  // wrapping column gets a width in pixels.
  function container(depth, besideFloats) {
    const s = { width: size(60, 300), height: chance(0.5) ? 'auto' : size(40, 200) };
    if (!besideFloats && chance(0.55)) flexStyle(s);
    else s.display = !besideFloats && chance(0.2) ? 'flow-root' : 'block';
    decorate(s, false);
    if (!besideFloats && chance(0.1)) s.overflow = 'hidden';
    if (s.flexWrap && s.flexDirection.startsWith('column')) s.width = px(100, 300);
    const n = 1 + Math.floor(rand() * 4);
    const children = [];
    let hasFloats = false;
    for (let i = 0; i < n; i++) {
      const c = child(s, depth, hasFloats);
      hasFloats = hasFloats || Boolean(c.style.float);
      children.push(c);
    }
    return { style: s, children };
  }

  const root = container(0);
  // The page's body has an auto height, so the root's own height is in pixels or auto.
  Object.assign(root.style, { width: px(200, 380), position: 'relative' });
  if (typeof root.style.height === 'string' && root.style.height.endsWith('%')) root.style.height = 'auto';
  return root;
}

module.exports = { viewport: VP, families: { random: family(SEED, COUNT, tree) }, seed: SEED, count: COUNT };

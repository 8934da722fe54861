// Fixture trees for flexbox over leaves with measured content: every leaf (a node with
// "content") holds one rigid block of that size, which the engine sees as its measured content
// and the page as a child div that neither grows nor shrinks. Every other node is a flex
// container with border-box sizing. Only trees: the expected boxes come from the browser.
'use strict';

// A leaf whose content is w x h.
const L = (w, h, style = {}) => ({ style, content: { width: w, height: h } });
const C = (style, ...children) => ({ style, children });
// The root container: w x h plus the given style.
const R = (w = 300, h = 200, style = {}) => Object.assign({ width: w, height: h }, style);
const three = () => [L(40, 20), L(60, 30), L(30, 10)];
const range = (n) => [...Array(n).keys()];
const VP = { width: 1000, height: 800 };

const cases = {};
const add = (name, root) => {
  cases[name] = root;
};

// Direction, reverse and right-to-left.
for (const d of ['row', 'row-reverse', 'column', 'column-reverse']) {
  for (const dir of ['ltr', 'rtl']) add(`direction-${d}-${dir}`, C(R(300, 200, { flexDirection: d, direction: dir }), ...three()));
}

// Wrapping and line alignment.
for (const w of ['wrap', 'wrap-reverse']) {
  for (const ac of ['flex-start', 'flex-end', 'center', 'space-between', 'space-around', 'space-evenly', 'stretch']) {
    add(`wrap-${w}-${ac}`, C(R(250, 150, { flexWrap: w, alignContent: ac }), ...range(6).map((i) => L(80, 20 + 5 * i))));
  }
}
add('wrap-column', C(R(300, 100, { flexDirection: 'column', flexWrap: 'wrap' }), ...range(5).map((i) => L(50 + 10 * i, 30))));
add('wrap-column-reverse-rtl', C(R(300, 100, { flexDirection: 'column', flexWrap: 'wrap-reverse', direction: 'rtl' }), ...range(5).map(() => L(50, 30))));
add('wrap-row-rtl', C(R(250, 150, { flexWrap: 'wrap', direction: 'rtl' }), ...range(5).map(() => L(70, 20))));

// Grow, shrink and basis.
add('grow-1-2-3', C(R(), L(10, 10, { flexGrow: 1 }), L(10, 10, { flexGrow: 2 }), L(10, 10, { flexGrow: 3 })));
add('grow-basis-0', C(R(), L(10, 10, { flexGrow: 1, flexBasis: 0 }), L(50, 10, { flexGrow: 1, flexBasis: 0 })));
add('grow-basis-px', C(R(), L(10, 10, { flexGrow: 1, flexBasis: 100 }), L(10, 10, { flexGrow: 1, flexBasis: 20 })));
add('grow-basis-percent', C(R(), L(10, 10, { flexBasis: '25%' }), L(10, 10, { flexBasis: '50%', flexGrow: 1 })));
add('grow-sum-half', C(R(), L(50, 10, { flexGrow: 0.5 })));
add('grow-sum-below-one-gap', C(R(200, 100, { columnGap: 10 }), L(50, 10, { flexGrow: 0.25 }), L(50, 10, { flexGrow: 0.25 })));
add('shrink-equal', C(R(), L(200, 10, { overflow: 'hidden' }), L(200, 10, { overflow: 'hidden' })));
add('shrink-weighted', C(R(), L(200, 10, { overflow: 'hidden', flexShrink: 3 }), L(200, 10, { overflow: 'hidden' })));
add('shrink-zero', C(R(), L(200, 10, { flexShrink: 0 }), L(200, 10, { overflow: 'hidden' })));
add('shrink-min-content', C(R(), L(200, 10), L(200, 10)));
add('shrink-basis-scaled', C(R(), L(10, 10, { flexBasis: 300, overflow: 'hidden' }), L(10, 10, { flexBasis: 100, overflow: 'hidden' })));
add('grow-column', C(R(300, 200, { flexDirection: 'column' }), L(20, 10, { flexGrow: 1 }), L(20, 30, { flexGrow: 1 })));
add('shrink-column', C(R(100, 100, { flexDirection: 'column' }), L(20, 80, { overflow: 'hidden' }), L(20, 80, { overflow: 'hidden' })));

// Minimum and maximum sizes.
add('max-width-grow', C(R(), L(10, 10, { flexGrow: 1, maxWidth: 60 }), L(10, 10, { flexGrow: 1 })));
add('min-width-shrink', C(R(), L(200, 10, { overflow: 'hidden', minWidth: 180 }), L(200, 10, { overflow: 'hidden' })));
add('min-height-column', C(R(300, 200, { flexDirection: 'column' }), L(20, 10, { minHeight: 50 }), L(20, 10)));
add('max-height-column-grow', C(R(300, 200, { flexDirection: 'column' }), L(20, 10, { flexGrow: 1, maxHeight: 40 }), L(20, 10, { flexGrow: 1 })));
add('min-greater-than-max', C(R(), L(10, 10, { minWidth: 80, maxWidth: 50 })));
add('max-width-content', C(R(), L(150, 10, { maxWidth: 100 }), L(30, 10)));
add('container-min-height', C({ width: 300, minHeight: 120, flexWrap: 'wrap', alignContent: 'stretch' }, L(200, 20), L(200, 20)));

// Auto margins.
add('auto-margin-left', C(R(), L(40, 20, { margin: { left: 'auto' } }), L(40, 20)));
add('auto-margin-both', C(R(), L(40, 20, { margin: { left: 'auto', right: 'auto' } })));
add('auto-margin-between', C(R(), L(40, 20), L(40, 20, { margin: { left: 'auto' } }), L(40, 20)));
add('auto-margin-cross', C(R(), L(40, 20, { margin: { top: 'auto' } }), L(40, 20, { margin: { top: 'auto', bottom: 'auto' } })));
add('auto-margin-column', C(R(300, 200, { flexDirection: 'column' }), L(40, 20, { margin: { top: 'auto' } }), L(40, 20, { margin: { left: 'auto' } })));

// Justify-content.
for (const jc of ['flex-start', 'flex-end', 'center', 'space-between', 'space-around', 'space-evenly', 'start', 'end']) {
  add(`justify-${jc}`, C(R(300, 200, { justifyContent: jc }), L(40, 20), L(60, 20), L(30, 20)));
}
add('justify-center-reverse', C(R(300, 200, { justifyContent: 'flex-end', flexDirection: 'row-reverse' }), L(40, 20), L(60, 20)));
add('justify-overflow-center', C(R(100, 100, { justifyContent: 'center' }), L(80, 20, { flexShrink: 0 }), L(80, 20, { flexShrink: 0 })));
add('justify-column-space-between', C(R(300, 200, { flexDirection: 'column', justifyContent: 'space-between' }), L(40, 20), L(40, 30), L(40, 20)));

// Align-items and align-self.
for (const ai of ['flex-start', 'flex-end', 'center', 'stretch', 'baseline', 'start', 'end']) {
  add(`align-${ai}`, C(R(300, 200, { alignItems: ai }), L(40, 20), L(40, 50), L(40, 35, { margin: { top: 7 } })));
}
add('align-self-override', C(R(300, 200, { alignItems: 'flex-start' }), L(40, 20, { alignSelf: 'flex-end' }), L(40, 20, { alignSelf: 'center' }), L(40, 20)));
add('align-column-center', C(R(300, 200, { flexDirection: 'column', alignItems: 'center' }), L(40, 20), L(80, 20)));
add('align-column-rtl-flex-start', C(R(300, 200, { flexDirection: 'column', alignItems: 'flex-start', direction: 'rtl' }), L(40, 20), L(80, 20)));
add('align-stretch-max', C(R(), L(40, 20, { maxHeight: 60 }), L(40, 20)));

// Gaps.
add('gap-column', C(R(300, 200, { columnGap: 15 }), L(40, 20), L(40, 20), L(40, 20)));
add('gap-row-wrap', C(R(250, 150, { flexWrap: 'wrap', rowGap: 10, columnGap: 5, alignContent: 'flex-start' }), ...range(6).map(() => L(80, 20))));
add('gap-percent', C(R(300, 200, { columnGap: '10%' }), L(40, 20), L(40, 20)));
add('gap-column-direction', C(R(300, 200, { flexDirection: 'column', rowGap: 12 }), L(40, 20), L(40, 20)));

// Aspect ratio.
add('aspect-width', C(R(300, 200, { alignItems: 'flex-start' }), L(0, 0, { width: 80, aspectRatio: 2 })));
add('aspect-height-column', C(R(300, 200, { flexDirection: 'column', alignItems: 'flex-start' }), L(0, 0, { height: 60, aspectRatio: 0.5 })));
add('aspect-basis', C(R(300, 200, { alignItems: 'flex-start' }), L(0, 0, { flexBasis: 100, aspectRatio: 4 })));
add('aspect-min-width', C(R(300, 200, { alignItems: 'flex-start' }), L(10, 0, { minWidth: 60, aspectRatio: 3 })));

// Percentages.
add('percent-width-height', C(R(300, 200, { alignItems: 'flex-start' }), L(10, 10, { width: '50%', height: '25%' })));
add('percent-padding', C(R(), L(10, 10, { padding: { left: '10%', top: '5%' } })));
add('percent-margin', C(R(), L(10, 10, { margin: { left: '10%', top: '5%' } })));
add('percent-nested', C(R(), C({ width: '50%', flexDirection: 'column' }, L(10, 10, { width: '50%' }))));

// Nesting.
add('nested-row-in-column', C(R(300, 200, { flexDirection: 'column' }), C({ flexGrow: 1 }, L(30, 10, { flexGrow: 1 }), L(30, 10)), C({}, L(50, 20))));
add('nested-column-in-row', C(R(), C({ flexDirection: 'column', flexGrow: 1 }, L(30, 10), L(60, 10)), C({ flexDirection: 'column' }, L(40, 40))));
add('nested-intrinsic', C(R(300, 200, { alignItems: 'flex-start' }), C({ padding: { left: 5, right: 5 } }, L(30, 10), L(20, 15))));
add('nested-wrap-inside', C(R(), C({ flexWrap: 'wrap', width: 100 }, ...range(4).map(() => L(40, 10)))));
add('nested-deep', C(R(), C({ flexGrow: 1 }, C({ flexGrow: 1, flexDirection: 'column' }, C({ flexGrow: 1 }, L(10, 10, { flexGrow: 1 }))))));

// Padding, border and box sizing.
add('padding-border', C(R(300, 200, { padding: { left: 10, top: 5 }, border: { left: 3, top: 2 } }), L(40, 20, { padding: { left: 4 }, border: { right: 2 } })));
add('content-box', C(R(), L(0, 0, { width: 50, height: 20, padding: { left: 10 }, boxSizing: 'content-box' })));
add('padding-grow', C(R(), L(10, 10, { flexGrow: 1, padding: { left: 20 } }), L(10, 10, { flexGrow: 1 })));

// Relative positioning.
add('relative-left-top', C(R(), L(40, 20, { position: 'relative', inset: { left: 10, top: 5 } }), L(40, 20)));
add('relative-right-rtl', C(R(300, 200, { direction: 'rtl' }), L(40, 20, { position: 'relative', inset: { right: 10, bottom: 5 } })));

module.exports = { viewport: VP, families: { 'flex-content': cases } };

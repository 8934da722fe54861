// Fixture trees where layout modes meet: column flex containers sized by their items' automatic
// minimums and used as items, aspect ratios under stretching and flexing, grids as flex items and
// inside grids, blocks whose maximum height clamps them between margins, and floats of one side
// placed beside floats of the other in a narrow block. Each tree is the smallest that shows its
// behaviour. Only trees: the expected boxes come from the browser (record.js).
'use strict';

const { box } = require('./nodes');
const F = (style = {}, ...kids) => box('flex', style, kids);
const B = (style = {}, ...kids) => box('block', style, kids);
const G = (style = {}, ...kids) => box('grid', style, kids);
const I = (w, h, style = {}) => B(Object.assign({ w, h }, style));
// A leaf of n 10x10 tokens that wrap like words: min-content one token wide, max-content all in a row.
const T = (n, style = {}) => Object.assign(B(style), { tokens: n });
const FL = (w, h, style = {}) => I(w, h, Object.assign({ float: 'left' }, style));
const FR = (w, h, style = {}) => I(w, h, Object.assign({ float: 'right' }, style));
const VP = { width: 400, height: 300 };

// A column container of auto height in a space of definite height is as tall as its items'
// hypothetical main sizes: a basis below the content is raised to the automatic minimum.
const columnFlex = {
  'item-of-row-basis-below-content': F({ w: 275 }, F({ flexDirection: 'column' }, F({ flexBasis: 70 }, F({ h: 140 })))),
  'in-block-basis-below-content': B({ w: 300, h: 200 }, F({ flexDirection: 'column', w: 100 }, B({ flexBasis: 10 }, I(50, 40)), I(50, 20))),
  'reverse-basis-zero-content': F({ w: 300 }, F({ flexDirection: 'column-reverse' }, B({ flexBasis: 0 }, I(50, 30)), T(3, { flexBasis: 0 }))),
  'percent-basis-indefinite': F({ w: 300 }, F({ flexDirection: 'column' }, B({ flexBasis: '50%' }, I(40, 30)), I(40, 20))),
  'percent-basis-ignores-height': B({ w: 300 }, F({ flexDirection: 'column', w: 200 }, I(50, 10, { flexBasis: '0%' }), I(50, 20))),
  'percent-basis-ignores-height-wrap': F({ w: 300, flexDirection: 'column' }, F({ flexDirection: 'column', flexWrap: 'wrap', w: 200 }, I(50, 10, { flexBasis: '0%' }), I(50, 20))),
  'wrap-percent-basis-indefinite': B({ w: 240 }, F({ w: 60, flexDirection: 'column', flexWrap: 'wrap-reverse' }, T(10, { flexGrow: 1, flexBasis: '50%' }))),
  'wrap-percent-basis-no-grow': B({ w: 240 }, F({ w: 60, flexDirection: 'column', flexWrap: 'wrap' }, T(10, { flexBasis: '50%' }), I(20, 10))),
  'grid-item-percent-basis-ignores-height': G({ w: 200, cols: [100], rowGap: 5 }, F({ flexDirection: 'column' }, I(40, 20, { flexBasis: '0%' }), I(40, 30)), I(20, 10)),
  'wrap-item-of-grid': G({ w: 300, cols: ['auto', '1fr'] }, F({ flexDirection: 'column', flexWrap: 'wrap', h: 60 }, I(40, 40), I(50, 40)), I('auto', 20)),
  'wrap-item-of-row': F({ w: 300, alignItems: 'flex-start' }, F({ flexDirection: 'column', flexWrap: 'wrap', h: 60 }, I(40, 40), I(50, 40)), I(30, 20)),
  // Its min-content width is one line as wide as its widest item, not a line per item.
  'wrap-min-content-in-nested-row': F({ w: 220 }, F({}, F({ flexDirection: 'column-reverse', flexWrap: 'wrap', columnGap: 5 }, F({ w: 120 }), T(2), F()))),
  'wrap-min-content-grid-column': G({ w: 300, cols: ['min-content', '1fr'] }, F({ flexDirection: 'column', flexWrap: 'wrap', columnGap: 5 }, F({ w: 120 }), T(4)), B({ h: 20 })),
  // Unlike the browser by design (see the allowlist).
  'stretch-item-measured-at-available-height': F({ w: 220 }, F({}, F({ flexDirection: 'column-reverse', flexWrap: 'wrap' }, F({ w: 120, h: '100%' }), T(2)))),
  'wrap-stretch-grid-percent-column': F({ w: 370, flexDirection: 'column', flexWrap: 'wrap' }, G({ cols: ['25%'] }, T(20))),
  'percent-height-in-flexed-row': F({ w: 275, flexDirection: 'column-reverse' }, F({ w: 70, flexWrap: 'wrap-reverse' }, F({ h: '100%', padding: 10 }), F({ w: 120 }, T(1)), I(115, 40))),
};

// Aspect ratios in every mode: stretched sizes ignore the ratio, the other axis of a flexed
// column item follows its final main size, an absolute box keeps its percentage width.
const aspect = {
  'percent-width-keeps-max-height': B({ w: 300 }, I('50%', 'auto', { aspectRatio: 2, maxHeight: 20 })),
  'row-item-stretched': F({ w: 300, h: 80 }, I(40, 'auto', { aspectRatio: 1 })),
  'column-item-flexed': F({ w: 300, h: 200, flexDirection: 'column', alignItems: 'flex-start' }, I('auto', 40, { aspectRatio: 2, flexGrow: 1 })),
  'column-item-shrunk': F({ w: 300, h: 100, flexDirection: 'column', alignItems: 'flex-start' }, I('auto', 160, { aspectRatio: 1 }), I(20, 20, { flexShrink: 0 })),
  'row-item-grown-auto-height': F({ w: 380 }, B({ aspectRatio: 0.5, flexGrow: 2 })),
  'row-item-grown-auto-height-beside': F({ w: 300 }, B({ aspectRatio: 2, flexGrow: 1 }), I(100, 20)),
  'grid-item-stretched': G({ w: 300, cols: [100], rows: [60] }, I('auto', 'auto', { aspectRatio: 4, alignSelf: 'stretch', justifySelf: 'stretch' })),
  'grid-item-start': G({ w: 300, cols: [100], rows: [60] }, I('auto', 'auto', { aspectRatio: 4, alignSelf: 'start' })),
  'absolute-percent-width': B({ w: 300, h: 200, position: 'relative' }, I('50%', 'auto', { aspectRatio: 2, position: 'absolute', inset: { left: 10, top: 10 } })),
};

// Grids whose size is the content of another container.
const nested = {
  'grid-flex-item-percent-basis': F({ w: 300 }, G({ flexBasis: '50%', cols: ['1fr', '1fr'] }, T(4), T(2)), I(40, 20)),
  'grid-flex-item-fr-minmax': F({ w: 300, alignItems: 'flex-start' }, G({ cols: [{ minmax: [40, '1fr'] }, 'auto'] }, T(6), T(3)), I(100, 20)),
  'grid-in-grid-spanning': G({ w: 300, cols: ['auto', '1fr'] }, G({ cols: ['auto', 'auto'] }, T(3), T(2), T(8, { gridColumn: 'span 2' })), I('auto', 20)),
  'grid-item-keeps-child-margins': G({ w: 300, cols: ['max-content', '1fr'] }, B({ maxWidth: 110 }, I('auto', 40, { margin: { top: 5, bottom: 10 } }), T(4)), I(20, 20)),
  'grid-item-keeps-child-margins-in-flex': F({ w: 300, flexWrap: 'wrap-reverse' }, G({ w: 155, cols: ['max-content', '25%', { minmax: ['auto', '1fr'] }], flexGrow: 2 }, T(7), B({ maxWidth: 110 }, I('auto', 40, { margin: { top: 5, bottom: 10 } }), T(4)), I(25, 20))),
  'grid-item-height-below-padding': G({ w: 200, cols: [65], rowGap: 10 }, I(70, 15, { padding: 10 }), I(20, 20)),
  'grid-item-height-below-padding-stretch': G({ w: 200, cols: [65], alignItems: 'start' }, I(70, 15, { padding: 10, alignSelf: 'stretch' }), I(20, 20)),
  'grid-in-grid-fit-content': G({ w: 300, cols: [{ fitContent: 80 }, 'auto'] }, G({ cols: [{ minmax: ['auto', '1fr'] }, 'auto'] }, T(9), T(4)), T(2)),
  'row-grid-item-basis-below-content': F({ w: 225 }, F({}, G({ cols: [105], minWidth: 55, flexBasis: 10 }))),
  // Unlike the browser by design (see the allowlist).
  'start-text-in-percent-column': G({ w: 165, cols: ['max-content', '25%'], border: 3 }, F(), T(4, { justifySelf: 'start' })),
  'absolute-grid-fr-column-narrow-block': B({ w: 90, position: 'relative' }, G({ position: 'absolute', cols: ['auto', { minmax: [25, '1fr'] }] }, B({ w: 70 }), B({ w: 85 }))),
  'wrap-row-grid-item-basis-below-content': F({ w: 225 }, F({ flexWrap: 'wrap-reverse' }, G({ cols: [105], minWidth: 55, flexBasis: 10 }), T(1))),
  'column-wrap-in-min-content-column': G({ w: 310, h: 65, cols: ['min-content', '1fr'] }, F({ flexDirection: 'column', flexWrap: 'wrap' }, F({ flexBasis: 10 }, F({ w: 205 })), F({ flexBasis: 65 }, F({ w: 205 })))),
  'start-flex-item-percent-basis': G({ w: 330, justifyItems: 'start' }, F({}, T(6, { flexBasis: '0%' }))),
};

// A maximum height that clamps a block stops its last child's margin from collapsing through it.
const clampedMargins = {
  'clamped-parent-last-margin': B({ w: 300 }, B({ maxHeight: 30 }, I(100, 50, { margin: { bottom: 20 } })), I(100, 10)),
  'clamped-parent-empty-after': B({ w: 300 }, B({ maxHeight: 20, margin: { bottom: 5 } }, I(100, 40, { margin: { bottom: 15 } })), I(100, 10, { margin: { top: 10 } })),
};

// Floats in a block narrower than the floats beside each other.
const narrowFloats = {
  'right-after-left': B({ w: 100 }, FL(70, 20), FR(60, 20), I(30, 10)),
  'left-after-right': B({ w: 100 }, FR(70, 30), FL(60, 20), FL(20, 10)),
  'right-after-two-lefts': B({ w: 120 }, FL(50, 20), FL(40, 40), FR(50, 10)),
  'wider-than-block': B({ w: 80 }, FL(50, 20), FR(100, 15), FL(30, 10)),
  'margins-beside-other-side': B({ w: 100 }, FL(40, 30, { margin: { right: 10 } }), FR(40, 20, { margin: { left: 15 } }), FR(30, 10)),
  'clear-after-both-sides': B({ w: 90 }, FR(50, 30), FL(50, 20), FL(20, 10, { clear: 'right' })),
  'right-in-narrow-child-beside-left': B({ w: 200 }, FL(120, 40), B({ w: 100 }, FR(60, 20))),
  'left-in-narrow-child-beside-right': B({ w: 200 }, FR(90, 40), B({ w: 120 }, FL(50, 20), FR(40, 10))),
  'rtl-left-after-right': B({ w: 100, direction: 'rtl' }, FR(70, 20), FL(60, 20)),
};

module.exports = {
  viewport: VP,
  families: {
    'mixed-column-flex': columnFlex,
    'mixed-aspect': aspect,
    'mixed-nested': nested,
    'mixed-clamped-margins': clampedMargins,
    'mixed-floats': narrowFloats,
  },
};

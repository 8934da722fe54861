// Fixture trees for the finer points of box layout where block flow, floats and flexbox meet:
// formatting-context roots beside floats, aspect ratios against content and limits, column and
// column-wrap containers sized by their items, intrinsic widths of row containers, alignment
// with negative free space, percentages of indefinite sizes, margins through clamped parents,
// automatic minimums of block items and scroll container items, wrapping leaves with padding and
// lone baseline items of wrap-reverse lines. Only trees: the expected boxes come from the browser
// (record.js).
'use strict';

const { box } = require('./nodes');
const F = (style = {}, ...kids) => box('flex', style, kids);
const B = (style = {}, ...kids) => box('block', style, kids);
// A sized block without children.
const I = (w, h, style = {}) => B(Object.assign({ w, h }, style));
// A leaf whose measured content is one rigid w x h block.
const C = (w, h, style = {}) => Object.assign(B(style), { content: { width: w, height: h } });
// A leaf of n 10x10 tokens that wrap like words: min-content one token wide, max-content all in a row.
const T = (n, style = {}) => Object.assign(B(style), { tokens: n });
const FL = (w, h, style = {}) => I(w, h, Object.assign({ float: 'left' }, style));
const FR = (w, h, style = {}) => I(w, h, Object.assign({ float: 'right' }, style));
const VP = { width: 400, height: 300 };

// A formatting-context root beside floats fits for its whole height, and an auto-width one
// fits its min-content width.
const bfc = {
  'lower-float-within-height': B({ w: 300 }, FL(50, 20), FL(280, 20), B({ display: 'flow-root', w: 200, h: 60 })),
  'lower-float-below-height': B({ w: 300 }, FL(50, 20), FL(280, 20), B({ display: 'flow-root', w: 200, h: 15 })),
  'overflow-hidden-lower-float': B({ w: 300 }, FL(50, 30), FL(280, 20), B({ overflow: 'hidden', w: 200, h: 40 })),
  'right-floats-rtl': B({ w: 300, direction: 'rtl' }, FR(50, 20), FR(280, 20), B({ display: 'flow-root', w: 200, h: 60 })),
  'auto-width-min-content-too-wide': B({ w: 300 }, FL(250, 40), B({ display: 'flow-root' }, I(100, 10))),
  'auto-width-min-content-fits': B({ w: 300 }, FL(150, 40), B({ display: 'flow-root' }, I(100, 10), I(200, 10))),
  'flex-container-beside-floats': B({ w: 300 }, FL(250, 40), F({}, C(80, 10), C(20, 10))),
  'flex-container-lower-float': B({ w: 300 }, FL(50, 20), FL(280, 20), F({ w: 200 }, I(50, 50))),
  'auto-width-staircase': B({ w: 300 }, FL(200, 20), FL(100, 40), B({ display: 'flow-root' }, I(150, 10))),
};

// A height derived from the aspect ratio grows to the content height.
const aspectContent = {
  'block-content-taller': B({ w: 300 }, B({ w: 100, aspectRatio: 2 }, I(50, 80)), I(10, 10)),
  'block-content-shorter': B({ w: 300 }, B({ w: 100, aspectRatio: 2 }, I(50, 20)), I(10, 10)),
  'block-overflow-hidden-keeps-ratio': B({ w: 300 }, B({ w: 100, aspectRatio: 2, overflow: 'hidden' }, I(50, 80)), I(10, 10)),
  'leaf-content-taller': B({ w: 300 }, C(50, 80, { w: 100, aspectRatio: 2 }), I(10, 10)),
  'auto-width-content-taller': B({ w: 300 }, B({ aspectRatio: 6 }, I(50, 80)), I(10, 10)),
  'flex-item-content-taller': F({ w: 300, h: 200, alignItems: 'flex-start' }, B({ w: 100, aspectRatio: 2 }, I(50, 80))),
};

// Limits transfer through the ratio only onto a size the ratio derived.
const aspectLimits = {
  'definite-width-keeps-max-height': B({ w: 300 }, I(100, 'auto', { aspectRatio: 2, maxHeight: 20 })),
  'definite-width-keeps-min-height': B({ w: 300 }, I(100, 'auto', { aspectRatio: 2, minHeight: 80 })),
  'stretched-width-keeps-max-height': B({ w: 300 }, I('auto', 'auto', { aspectRatio: 2, maxHeight: 20 })),
  'derived-width-takes-max-height': B({ w: 300 }, I('auto', 60, { aspectRatio: 2, maxWidth: 90, float: 'left' })),
  'derived-height-takes-max-width': B({ w: 300 }, I(100, 'auto', { aspectRatio: 2, maxHeight: 30 }), I(10, 10)),
  'flexed-width-keeps-max-height': F({ w: 300, h: 200, alignItems: 'flex-start' }, I(50, 'auto', { aspectRatio: 2, flexGrow: 1, maxHeight: 40 })),
  'flexed-width-keeps-min-height': F({ w: 300, h: 200, alignItems: 'flex-start' }, I(50, 'auto', { aspectRatio: 2, flexGrow: 1, minHeight: 60 }), I(100, 10)),
};

// In a flex item the cross size comes from the final main size.
const aspectFlex = {
  'grown-item-height-from-width': F({ w: 300, h: 200, alignItems: 'flex-start' }, I(50, 'auto', { aspectRatio: 2, flexGrow: 1 })),
  'shrunk-item-height-from-width': F({ w: 100, h: 200, alignItems: 'flex-start' }, I(200, 'auto', { aspectRatio: 2, overflow: 'hidden' })),
  'stretched-item-in-row': F({ w: 300, h: 100 }, I('auto', 'auto', { aspectRatio: 2 }), I(50, 20)),
  'stretched-item-in-column': F({ w: 120, h: 300, flexDirection: 'column' }, I('auto', 'auto', { aspectRatio: 2, flexGrow: 1 })),
  'specified-main-kept-column': F({ w: 200, h: 300, flexDirection: 'column' }, I('auto', 60, { aspectRatio: 2 })),
  'specified-main-kept-row-reverse': F({ w: 300, h: 100, flexDirection: 'row-reverse' }, I(40, 'auto', { aspectRatio: 2 })),
  'grown-item-wrap-reverse': F({ w: 300, h: 200, flexWrap: 'wrap-reverse', alignItems: 'flex-start' }, I(100, 'auto', { aspectRatio: 4, flexGrow: 1 }), I(250, 10)),
};

// A column container with an auto height is the sum of its items' hypothetical main sizes.
const column = {
  'max-height-clamps': B({ w: 300 }, F({ flexDirection: 'column', w: 200 }, I(50, 100, { maxHeight: 30 }), I(50, 20))),
  'min-height-raises': B({ w: 300 }, F({ flexDirection: 'column', w: 200 }, C(50, 20, { minHeight: 70 }), I(50, 20))),
  'basis-over-height': B({ w: 300 }, F({ flexDirection: 'column', w: 200 }, I(50, 20, { flexBasis: 60 }), I(50, 20))),
  'percent-basis-is-content': B({ w: 300 }, F({ flexDirection: 'column', w: 200 }, C(50, 30, { flexBasis: '50%' }), I(50, 20))),
  'automatic-minimum': B({ w: 300 }, F({ flexDirection: 'column', w: 200 }, B({ flexBasis: 10 }, I(50, 40)), I(50, 20))),
  'basis-zero-grow': B({ w: 300 }, F({ flexDirection: 'column', w: 200 }, C(50, 30, { flexBasis: 0, flexGrow: 1 }), C(50, 20, { flexBasis: 0, flexGrow: 1 }))),
  'column-reverse-basis': B({ w: 300 }, F({ flexDirection: 'column-reverse', w: 200 }, I(50, 20, { flexBasis: 60 }), I(50, 100, { maxHeight: 30 }))),
};

// Intrinsic widths of a row container sum the items' content contributions, not their bases.
const intrinsic = {
  'max-content-ignores-basis': B({ w: 300 }, F({ w: 'max-content' }, I(50, 20, { flexBasis: 100 }), C(30, 10))),
  'min-content-ignores-basis': B({ w: 300 }, F({ w: 'min-content' }, I(50, 20, { flexBasis: 100 }), T(6))),
  'fit-content-ignores-basis': B({ w: 300 }, F({ w: 'fit-content' }, C(40, 20, { flexBasis: 150 }), C(30, 10))),
  'float-shrink-to-fit': B({ w: 300 }, F({ float: 'left' }, I(50, 20, { flexBasis: 100 }), C(30, 10, { flexBasis: 5 }))),
  'absolute-shrink-to-fit': B({ w: 300, h: 100, position: 'relative' }, F({ position: 'absolute' }, I(60, 20, { flexBasis: 10 }), C(30, 10))),
  'item-automatic-minimum': F({ w: 100, h: 50 }, F({ flexBasis: 0 }, I(40, 10, { flexBasis: 5 }), C(30, 10, { flexBasis: 200 })), I(100, 20)),
  'row-reverse-max-content': B({ w: 300 }, F({ w: 'max-content', flexDirection: 'row-reverse' }, I(50, 20, { flexBasis: 100 }), C(30, 10))),
};

// A column-wrap container with an auto width is as wide as its widest item.
const columnWrap = {
  'float-auto-width': B({ w: 300 }, F({ float: 'left', flexDirection: 'column', flexWrap: 'wrap', h: 100 }, I(50, 40), I(60, 40), I(40, 40), I(30, 40))),
  'absolute-auto-width': B({ w: 300, h: 200, position: 'relative' }, F({ position: 'absolute', flexDirection: 'column', flexWrap: 'wrap', h: 100 }, I(50, 40), I(60, 40), I(40, 40))),
  'max-content-width': B({ w: 300 }, F({ w: 'max-content', flexDirection: 'column', flexWrap: 'wrap', h: 100 }, I(50, 40), I(60, 40), I(40, 40))),
  'wrap-reverse-float': B({ w: 300 }, F({ float: 'left', flexDirection: 'column', flexWrap: 'wrap-reverse', h: 100 }, I(50, 40), I(60, 40), I(40, 40))),
};

// Content alignment with negative free space falls back to flex-start.
const negative = {
  'space-between-row': F({ w: 100, h: 50, justifyContent: 'space-between' }, I(80, 20, { flexShrink: 0 }), I(80, 20, { flexShrink: 0 })),
  'space-between-row-reverse': F({ w: 100, h: 50, flexDirection: 'row-reverse', justifyContent: 'space-between' }, I(80, 20, { flexShrink: 0 }), I(80, 20, { flexShrink: 0 })),
  'normal-row-reverse': F({ w: 100, h: 50, flexDirection: 'row-reverse' }, I(80, 20, { flexShrink: 0 }), I(80, 20, { flexShrink: 0 })),
  'stretch-column-reverse': F({ w: 100, h: 50, flexDirection: 'column-reverse', justifyContent: 'stretch' }, I(20, 40, { flexShrink: 0 }), I(20, 40, { flexShrink: 0 })),
  'align-content-normal-wrap-reverse': F({ w: 100, h: 50, flexWrap: 'wrap-reverse' }, I(80, 40), I(80, 40)),
  'align-content-space-between-wrap-reverse': F({ w: 100, h: 50, flexWrap: 'wrap-reverse', alignContent: 'space-between' }, I(80, 40), I(80, 40)),
  'align-content-stretch-wrap': F({ w: 100, h: 50, flexWrap: 'wrap', alignContent: 'stretch' }, I(80, 40), I(80, 40)),
};

// Auto cross margins with negative free space set the start margin to 0.
const crossAuto = {
  'both-auto-row': F({ w: 300, h: 50 }, I(50, 80, { margin: { top: 'auto', bottom: 'auto' } })),
  'top-auto-row': F({ w: 300, h: 50 }, I(50, 80, { margin: { top: 'auto' } })),
  'bottom-auto-wrap-reverse': F({ w: 300, h: 50, flexWrap: 'wrap-reverse' }, I(50, 80, { margin: { bottom: 'auto' } })),
  'both-auto-column': F({ w: 50, h: 200, flexDirection: 'column' }, I(80, 20, { margin: { left: 'auto', right: 'auto' } })),
};

// A percentage height of a non-stretched item of a row container with an auto height is auto.
const percentHeight = {
  'in-block-parent': B({ w: 300, h: 200 }, F({ alignItems: 'flex-start' }, C(50, 30, { h: '50%' }), I(50, 60))),
  'in-root-row': F({ w: 300, alignItems: 'flex-start' }, C(50, 30, { h: '50%' }), I(50, 60)),
  'column-child-row': F({ w: 300, h: 200, flexDirection: 'column' }, F({ alignItems: 'flex-start' }, C(50, 30, { h: '50%' }), I(50, 60))),
  'row-child-row': F({ w: 300, h: 200, alignItems: 'flex-start' }, F({ alignItems: 'flex-start' }, C(50, 30, { h: '50%' }), I(50, 60))),
  'wrap-reverse': B({ w: 300, h: 200 }, F({ flexWrap: 'wrap-reverse', alignItems: 'center' }, C(50, 30, { h: '50%' }), I(50, 60))),
};

// A block container's own percentage padding and border resolve against its containing block.
const percentPadding = {
  'fixed-width-child': B({ w: 300 }, B({ w: 100, padding: { left: '10%', top: '10%' } }, I(20, 10))),
  'nested-percent-width': B({ w: 400 }, B({ w: '50%', padding: '5%' }, I('auto', 10))),
  'flow-root-percent-padding': B({ w: 300 }, B({ display: 'flow-root', w: 120, padding: { right: '20%', bottom: '10%' } }, I('auto', 10))),
  'flex-item-block': F({ w: 300, h: 200, alignItems: 'flex-start' }, B({ w: 100, padding: { top: '10%' } }, I(20, 10))),
};

// A last child's bottom margin does not collapse through a parent held by its max-height.
const maxHeight = {
  'parent-clamped': B({ w: 300 }, B({ maxHeight: 30 }, I(50, 60, { margin: { bottom: 20 } })), I(50, 10)),
  'parent-not-clamped': B({ w: 300 }, B({ maxHeight: 100 }, I(50, 60, { margin: { bottom: 20 } })), I(50, 10)),
  'nested-clamped': B({ w: 300 }, B({ maxHeight: 40, margin: { bottom: 5 } }, B({}, I(50, 60, { margin: { bottom: 20 } }))), I(50, 10)),
};

// The automatic minimum width of a block item with a width is its min-content width.
const blockMinimum = {
  'width-shrinks-to-min-content': F({ w: 100, h: 50 }, B({ w: 150 }, I(60, 10)), I(50, 10, { flexShrink: 0 })),
  'width-below-min-content': F({ w: 100, h: 50 }, B({ w: 50 }, I(80, 10)), I(50, 10)),
  'row-reverse-shrinks': F({ w: 100, h: 50, flexDirection: 'row-reverse' }, B({ w: 150, padding: 5 }, I(40, 10)), I(60, 10, { flexShrink: 0 })),
  'column-height': F({ w: 100, h: 100, flexDirection: 'column' }, B({ h: 150 }, I(10, 60)), I(10, 50, { flexShrink: 0 })),
};

// A wrapping leaf wraps at its content box.
const wrapLeaf = {
  'padding-in-block': B({ w: 300 }, T(9, { w: 100, padding: { left: 20, right: 10 } })),
  'border-in-block': B({ w: 300 }, T(9, { w: 100, border: { left: 15, right: 5 } })),
  'padding-flex-item': F({ w: 300, h: 200, alignItems: 'flex-start' }, T(9, { w: 100, padding: { left: 20 } })),
  'padding-stretched': B({ w: 110 }, T(9, { padding: { left: 10, right: 20 } })),
  'content-box-width': B({ w: 300 }, T(7, { w: 60, padding: { left: 10 }, boxSizing: 'content-box' })),
};

// A lone baseline item of a wrap-reverse line sits at the line's cross end, as every line
// start is there; beside items of other alignments and in a line of its own size alike.
const loneBaseline = {
  'stretched-line': F({ w: 300, h: 100, flexWrap: 'wrap-reverse', alignItems: 'baseline' }, I(50, 20)),
  'beside-flex-start': F({ w: 300, h: 100, flexWrap: 'wrap-reverse', alignItems: 'baseline' }, I(50, 20), I(50, 40, { alignSelf: 'flex-start' })),
  'beside-center-packed': F({ w: 300, h: 100, flexWrap: 'wrap-reverse', alignItems: 'baseline', alignContent: 'flex-start' }, I(50, 20), I(50, 40, { alignSelf: 'center' })),
  'auto-height-container': B({ w: 300 }, F({ flexWrap: 'wrap-reverse', alignItems: 'baseline' }, I(50, 20, { margin: { top: 5, right: 0, bottom: 10, left: 0 } }), I(50, 50, { alignSelf: 'flex-end' }))),
  'wrap-keeps-start': F({ w: 300, h: 100, flexWrap: 'wrap', alignItems: 'baseline' }, I(50, 20), I(50, 40, { alignSelf: 'flex-end' })),
};

// A scroll container item has no content-based minimum, yet it never shrinks below its own
// padding and border: the items after it start past them.
const scrollItemMinimum = {
  'row-padding': F({ w: 100, h: 50 }, B({ overflow: 'hidden', padding: { left: 10, right: 10 } }, I(50, 10)), I(100, 10, { flexShrink: 0 })),
  'row-reverse-border': F({ w: 100, h: 50, flexDirection: 'row-reverse' }, B({ overflow: 'hidden', border: 6 }, I(50, 10)), I(100, 10, { flexShrink: 0 })),
  'column-padding': F({ w: 100, h: 50, flexDirection: 'column' }, B({ overflow: 'hidden', padding: { top: 8, bottom: 4 } }, I(50, 30)), I(50, 50, { flexShrink: 0 })),
  'shares-with-a-shrinking-item': F({ w: 100, h: 50 }, B({ overflow: 'hidden', padding: 15 }, I(80, 10)), I(80, 10)),
};

module.exports = {
  viewport: VP,
  families: {
    'box-bfc': bfc, 'box-aspect-content': aspectContent, 'box-aspect-limits': aspectLimits,
    'box-aspect-flex': aspectFlex, 'box-column-height': column, 'box-row-intrinsic': intrinsic,
    'box-column-wrap': columnWrap, 'box-negative-space': negative, 'box-cross-auto-margins': crossAuto,
    'box-percent-height': percentHeight, 'box-percent-padding': percentPadding, 'box-max-height-margins': maxHeight,
    'box-block-minimum': blockMinimum, 'box-wrap-leaf': wrapLeaf, 'box-lone-baseline': loneBaseline,
    'box-scroll-item-minimum': scrollItemMinimum,
  },
};

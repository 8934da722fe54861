// Fixture trees for flexbox: direction and reverse, wrapping and line alignment, grow, shrink
// and basis, minimum and maximum sizes, auto margins, justify and align values, gaps, aspect
// ratio, percentages, nesting and positioned children. Only trees: the expected boxes come
// from the browser (record.js).
'use strict';

const { box } = require('./nodes');
const F = (style = {}, ...kids) => box('flex', style, kids);
const B = (style = {}, ...kids) => box('block', style, kids);
// A leaf item of a fixed size ('auto' leaves a side to the container).
const I = (w, h, style = {}) => B(Object.assign({ w, h }, style));
const three = (style = {}) => [I(50, 20, style), I(60, 30, style), I(40, 10, style)];
const VP = { width: 400, height: 300 };

const direction = {
  'row': F({ w: 300, h: 100 }, ...three(), I(30, 'auto')),
  'row-reverse': F({ w: 300, h: 100, flexDirection: 'row-reverse' }, ...three()),
  'column': F({ w: 300, h: 100, flexDirection: 'column' }, ...three(), I('auto', 10)),
  'column-reverse': F({ w: 300, h: 100, flexDirection: 'column-reverse' }, ...three()),
  'row-rtl': F({ w: 300, h: 100, direction: 'rtl' }, ...three()),
  'row-reverse-rtl': F({ w: 300, h: 100, direction: 'rtl', flexDirection: 'row-reverse' }, ...three()),
  'column-stretches-width': F({ w: 300, flexDirection: 'column', padding: 10 }, I('auto', 20), I(100, 20), I('auto', 20, { margin: { left: 15, right: 5 } })),
  'row-padding-border-margins': F({ w: 300, h: 80, padding: { left: 10, top: 5 }, border: 3 }, I(50, 20, { margin: 7 }), I(60, 'auto', { margin: { top: 10, bottom: 4 } })),
  'column-auto-height': B({}, F({ flexDirection: 'column', w: 200 }, ...three())),
};

const wrap = {
  'row-five-in-300': F({ w: 300, flexWrap: 'wrap' }, ...[1, 2, 3, 4, 5].map(() => I(100, 20))),
  'row-mixed-heights': F({ w: 300, flexWrap: 'wrap' }, I(120, 20), I(120, 40), I(120, 10), I(50, 30)),
  'wrap-reverse': F({ w: 300, h: 120, flexWrap: 'wrap-reverse' }, I(120, 20), I(120, 40), I(120, 10)),
  'column-wrap': F({ w: 300, h: 100, flexDirection: 'column', flexWrap: 'wrap' }, I(50, 40), I(60, 40), I(40, 40), I(30, 40)),
  'column-reverse-wrap': F({ w: 300, h: 100, flexDirection: 'column-reverse', flexWrap: 'wrap' }, I(50, 40), I(60, 40), I(40, 40)),
  'nowrap-overflows': F({ w: 200 }, I(100, 20, { flexShrink: 0 }), I(150, 20, { flexShrink: 0 })),
  'align-content-center': F({ w: 300, h: 200, flexWrap: 'wrap', alignContent: 'center' }, I(200, 20), I(200, 30)),
  'align-content-space-between': F({ w: 300, h: 200, flexWrap: 'wrap', alignContent: 'space-between' }, I(200, 20), I(200, 30), I(200, 10)),
  'align-content-space-around': F({ w: 300, h: 200, flexWrap: 'wrap', alignContent: 'space-around' }, I(200, 20), I(200, 30)),
  'align-content-space-evenly': F({ w: 300, h: 200, flexWrap: 'wrap', alignContent: 'space-evenly' }, I(200, 20), I(200, 30)),
  'align-content-stretch': F({ w: 300, h: 200, flexWrap: 'wrap' }, I(200, 'auto'), I(200, 30), I(50, 20)),
  'align-content-flex-end': F({ w: 300, h: 200, flexWrap: 'wrap', alignContent: 'flex-end' }, I(200, 20), I(200, 30)),
  'wrap-reverse-align-content-flex-start': F({ w: 300, h: 200, flexWrap: 'wrap-reverse', alignContent: 'flex-start' }, I(200, 20), I(200, 30)),
  'wrap-grow-per-line': F({ w: 300, flexWrap: 'wrap' }, I(100, 20, { flexGrow: 1 }), I(150, 20, { flexGrow: 1 }), I(100, 20, { flexGrow: 1 })),
};

const sizing = {
  'grow-with-zero-basis': F({ w: 300, h: 50 }, I('auto', 20, { flexGrow: 1, flexBasis: 0 }), I('auto', 20, { flexGrow: 2, flexBasis: 0 }), I('auto', 20, { flexGrow: 1, flexBasis: 0 })),
  'grow-from-widths': F({ w: 300, h: 50 }, I(50, 20, { flexGrow: 1 }), I(100, 20, { flexGrow: 3 })),
  'grow-sum-below-one': F({ w: 300, h: 50 }, I(50, 20, { flexGrow: 0.2 }), I(50, 20, { flexGrow: 0.3 })),
  'shrink-weighted-by-basis': F({ w: 300, h: 50 }, I(200, 20), I(200, 20, { flexShrink: 2 }), I(100, 20)),
  'shrink-zero-keeps-size': F({ w: 300, h: 50 }, I(200, 20, { flexShrink: 0 }), I(200, 20)),
  'percent-basis': F({ w: 300, h: 50 }, I('auto', 20, { flexBasis: '50%' }), I('auto', 20, { flexBasis: '20%' })),
  'basis-overrides-width': F({ w: 300, h: 50 }, I(200, 20, { flexBasis: 80 }), I(10, 20, { flexBasis: 40 })),
  'grow-clamped-by-max-width': F({ w: 300, h: 50 }, I('auto', 20, { flexGrow: 1, flexBasis: 0, maxWidth: 50 }), I('auto', 20, { flexGrow: 1, flexBasis: 0 }), I('auto', 20, { flexGrow: 1, flexBasis: 0 })),
  'shrink-clamped-by-min-width': F({ w: 300, h: 50 }, I(200, 20, { minWidth: 180 }), I(200, 20), I(100, 20)),
  'auto-basis-from-content': F({ w: 300, h: 50 }, B({}, I(70, 10)), B({ padding: 5 }, I(40, 10)), I('auto', 20, { flexGrow: 1 })),
  'column-grow-in-definite-height': F({ w: 100, h: 300, flexDirection: 'column' }, I('auto', 50, { flexGrow: 1 }), I('auto', 'auto', { flexGrow: 2 }), I('auto', 30)),
  'content-basis-with-padding': F({ w: 300, h: 50 }, I('auto', 20, { flexBasis: 100, padding: { left: 20, right: 30 }, boxSizing: 'content-box' }), I(50, 20)),
};

const minmax = {
  'automatic-minimum-is-content': F({ w: 100, h: 50 }, B({ flexBasis: 0, flexShrink: 1 }, I(80, 10)), I(100, 20)),
  'overflow-hidden-minimum-zero': F({ w: 100, h: 50 }, B({ overflow: 'hidden' }, I(80, 10)), I(100, 20)),
  'column-max-height': F({ w: 100, h: 300, flexDirection: 'column' }, I('auto', 'auto', { flexGrow: 1, maxHeight: 60 }), I('auto', 'auto', { flexGrow: 1 })),
  'column-min-height': F({ w: 100, h: 100, flexDirection: 'column' }, I('auto', 10, { minHeight: 70 }), I('auto', 80)),
  'min-beats-max': F({ w: 300, h: 50 }, I(100, 20, { minWidth: 150, maxWidth: 120 }), I(50, 20)),
  'cross-max-height-stretch': F({ w: 300, h: 100 }, I(50, 'auto', { maxHeight: 40 }), I(50, 'auto', { minHeight: 120 })),
};

const margins = {
  'auto-left-pushes-to-end': F({ w: 300, h: 50 }, I(50, 20), I(50, 20, { margin: { left: 'auto' } })),
  'auto-both-centre': F({ w: 300, h: 50 }, I(50, 20, { margin: 'auto' })),
  'auto-margins-share-space': F({ w: 300, h: 50 }, I(50, 20, { margin: { right: 'auto' } }), I(50, 20, { margin: { left: 'auto', right: 'auto' } }), I(50, 20)),
  'auto-top-margin-cross': F({ w: 300, h: 100 }, I(50, 20, { margin: { top: 'auto' } }), I(50, 20, { margin: { top: 'auto', bottom: 'auto' } })),
  'auto-margins-with-overflow': F({ w: 100, h: 50 }, I(150, 20, { flexShrink: 0, margin: { left: 'auto', right: 'auto' } })),
  'column-auto-margins': F({ w: 100, h: 200, flexDirection: 'column' }, I(40, 20, { margin: { top: 'auto', left: 'auto' } }), I(40, 20)),
  'auto-margins-beat-justify': F({ w: 300, h: 50, justifyContent: 'center' }, I(50, 20, { margin: { left: 'auto' } }), I(50, 20)),
};

const JUSTIFY = ['flex-start', 'flex-end', 'center', 'space-between', 'space-around', 'space-evenly', 'start', 'end'];
const justify = Object.fromEntries(JUSTIFY.map((k) => [k, F({ w: 300, h: 50, justifyContent: k }, ...three())]));
Object.assign(justify, {
  'end-in-row-reverse': F({ w: 300, h: 50, flexDirection: 'row-reverse', justifyContent: 'end' }, ...three()),
  'flex-end-in-row-reverse': F({ w: 300, h: 50, flexDirection: 'row-reverse', justifyContent: 'flex-end' }, ...three()),
  'center-overflowing': F({ w: 100, h: 50, justifyContent: 'center' }, I(150, 20, { flexShrink: 0 })),
  'safe-center-overflowing': F({ w: 100, h: 50, justifyContent: 'safe center' }, I(150, 20, { flexShrink: 0 })),
  'space-between-single-item': F({ w: 300, h: 50, justifyContent: 'space-between' }, I(50, 20)),
  'space-around-overflowing': F({ w: 100, h: 50, justifyContent: 'space-around' }, I(80, 20, { flexShrink: 0 }), I(80, 20, { flexShrink: 0 })),
  'column-center': F({ w: 100, h: 200, flexDirection: 'column', justifyContent: 'center' }, ...three()),
});

const ALIGN = ['flex-start', 'flex-end', 'center', 'stretch', 'start', 'end', 'baseline'];
const align = Object.fromEntries(ALIGN.map((k) => [`items-${k}`, F({ w: 300, h: 100, alignItems: k }, ...three(), I(30, 'auto', { margin: { top: 5 } }))]));
Object.assign(align, {
  'self-overrides-items': F({ w: 300, h: 100, alignItems: 'center' }, I(50, 20, { alignSelf: 'flex-end' }), I(50, 'auto', { alignSelf: 'stretch' }), I(50, 20, { alignSelf: 'flex-start' }), I(50, 20)),
  'column-align-items-center': F({ w: 200, h: 200, flexDirection: 'column', alignItems: 'center' }, ...three(), I('auto', 10)),
  'column-align-items-flex-end-rtl': F({ w: 200, h: 200, flexDirection: 'column', alignItems: 'flex-end', direction: 'rtl' }, ...three()),
  'wrap-reverse-align-items-flex-start': F({ w: 300, h: 100, flexWrap: 'wrap-reverse', alignItems: 'flex-start' }, ...three()),
  'align-self-center-overflowing': F({ w: 300, h: 50 }, I(50, 80, { alignSelf: 'center' }), I(50, 80, { alignSelf: 'safe center' })),
  'stretch-with-margins': F({ w: 300, h: 100 }, I(50, 'auto', { margin: { top: 10, bottom: 20 } }), I(50, 'auto', { padding: 5, border: 1 })),
  'baseline-with-margins': F({ w: 300, h: 100, alignItems: 'baseline' }, I(50, 20, { margin: { top: 15 } }), I(50, 40), I(50, 10, { margin: { bottom: 5 } })),
});

const gap = {
  'row-column-gaps-wrap': F({ w: 300, flexWrap: 'wrap', rowGap: 10, columnGap: 20 }, ...[1, 2, 3, 4, 5].map(() => I(80, 20))),
  'gap-with-space-between': F({ w: 300, h: 50, columnGap: 15, justifyContent: 'space-between' }, ...three()),
  'gap-with-grow': F({ w: 300, h: 50, columnGap: 30 }, I('auto', 20, { flexGrow: 1, flexBasis: 0 }), I('auto', 20, { flexGrow: 1, flexBasis: 0 }), I('auto', 20, { flexGrow: 1, flexBasis: 0 })),
  'percent-column-gap': F({ w: 300, h: 50, columnGap: '10%' }, ...three()),
  'column-direction-gap': F({ w: 100, h: 200, flexDirection: 'column', rowGap: 12 }, ...three()),
  'column-wrap-gaps': F({ w: 300, h: 100, flexDirection: 'column', flexWrap: 'wrap', rowGap: 10, columnGap: 25 }, I(50, 40), I(60, 40), I(40, 40)),
};

const aspect = {
  'width-gives-height': F({ w: 300, h: 200, alignItems: 'flex-start' }, I(100, 'auto', { aspectRatio: 2 }), I(60, 'auto', { aspectRatio: 0.5 })),
  'height-gives-width': F({ w: 300, h: 200 }, I('auto', 50, { aspectRatio: 2, flexShrink: 0 }), I(20, 20)),
  'column-stretched-width-gives-height': F({ w: 120, h: 300, flexDirection: 'column' }, I('auto', 'auto', { aspectRatio: 3 }), I('auto', 20)),
  'grow-keeps-explicit-height': F({ w: 300, h: 100, alignItems: 'flex-start' }, I('auto', 40, { aspectRatio: 1, flexGrow: 1 }), I(50, 20)),
};

const percent = {
  'item-sizes': F({ w: 300, h: 200 }, I('50%', '25%'), I('20%', '50%')),
  'item-padding-and-margins': F({ w: 300, h: 200, alignItems: 'flex-start' }, I(50, 20, { padding: { left: '10%', top: '5%' }, margin: { left: '5%', top: '10%' } }), I(50, 20)),
  'height-in-indefinite-container': B({ w: 300 }, F({}, I(50, '50%'), I(50, 40))),
  'basis-percent-column': F({ w: 100, h: 200, flexDirection: 'column' }, I('auto', 'auto', { flexBasis: '25%' }), I('auto', 'auto', { flexBasis: '50%' })),
};

const nesting = {
  'row-of-columns': F({ w: 300, h: 150 }, F({ flexDirection: 'column', flexGrow: 1 }, I('auto', 30), I('auto', 'auto', { flexGrow: 1 })), F({ flexDirection: 'column', w: 100, justifyContent: 'flex-end' }, I(40, 30), I(60, 30))),
  'column-of-rows': F({ w: 300, h: 200, flexDirection: 'column' }, F({ h: 50 }, I(50, 'auto', { flexGrow: 1 }), I(100, 20)), F({ flexGrow: 1, alignItems: 'center', justifyContent: 'space-around' }, I(40, 40), I(40, 20))),
  'nested-wrap': F({ w: 300 }, F({ flexWrap: 'wrap', w: 150, columnGap: 10 }, I(60, 20), I(60, 20), I(60, 20)), I(50, 10)),
  'block-inside-flex': F({ w: 300, h: 100 }, B({ flexGrow: 1, padding: 5 }, I(50, 20), I('auto', 20, { margin: { top: 10 } })), I(80, 30)),
  'flex-inside-block': B({ w: 300, padding: 10 }, I('auto', 10, { margin: { bottom: 20 } }), F({ margin: { top: 5 }, h: 40 }, I(50, 'auto'), I(50, 20)), I('auto', 10)),
  'content-sized-nested-flex': F({ w: 300, h: 100, alignItems: 'flex-start' }, F({ padding: 5 }, I(40, 20), I(60, 30)), F({ flexDirection: 'column' }, I(40, 20), I(60, 30))),
  'absolute-child-static-position': F({ w: 300, h: 100, position: 'relative', justifyContent: 'center', alignItems: 'center' }, B({ position: 'absolute', w: 40, h: 20 }), I(50, 50)),
  'absolute-child-with-insets': F({ w: 300, h: 100, position: 'relative', padding: 10 }, I(50, 50), B({ position: 'absolute', w: 40, h: 20, inset: { right: 5, bottom: 5 } })),
};

module.exports = {
  viewport: VP,
  families: {
    'flex-direction': direction, 'flex-wrap': wrap, 'flex-sizing': sizing, 'flex-minmax': minmax,
    'flex-margins': margins, 'flex-justify': justify, 'flex-align': align, 'flex-gap': gap,
    'flex-aspect': aspect, 'flex-percent': percent, 'flex-nesting': nesting,
  },
};

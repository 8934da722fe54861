// Fixture trees for grid layout: track templates (repeat with a count, auto-fill and auto-fit,
// minmax, fit-content, fr and percentages), named lines and areas, auto placement with dense
// packing, implicit tracks, placement by line, span and name, item alignment, gaps, and
// intrinsic track sizes over leaves of wrapping tokens. Only trees: the expected boxes come from
// the browser (record.js).
'use strict';

const { box } = require('./nodes');
const G = (style = {}, ...kids) => box('grid', style, kids);
const B = (style = {}, ...kids) => box('block', style, kids);
// A sized item; 'auto' leaves a side to the grid.
const I = (w, h, style = {}) => B(Object.assign({ w, h }, style));
// An item placed by row and column ("1 / 3", "span 2", "a", ...).
const At = (row, column, style = {}) => B(Object.assign({ gridRow: row, gridColumn: column }, style));
// A leaf of n 10x10 tokens that wrap like words: min-content one token wide, max-content all in a row.
const T = (n, style = {}) => Object.assign(B(style), { tokens: n });
const range = (n) => [...Array(n).keys()];
const items = (n, w = 'auto', h = 'auto') => range(n).map(() => I(w, h));
const VP = { width: 600, height: 400 };

const cases = {};
const add = (name, root) => {
  cases[name] = root;
};

// --- Track templates ---
add('fixed-columns', G({ w: 300, cols: [100, 50, 80] }, ...items(6, 'auto', 20)));
add('fr-columns', G({ w: 300, cols: ['1fr', '2fr', '1fr'] }, ...items(3, 'auto', 20)));
add('fr-with-fixed', G({ w: 400, cols: [100, '1fr', '3fr'], rows: [40] }, ...items(3)));
add('fr-below-one', G({ w: 400, cols: ['0.25fr', '0.25fr'] }, ...items(2, 'auto', 20)));
add('percent-columns', G({ w: 400, cols: ['25%', '50%'], rows: [50] }, ...items(2)));
add('percent-rows-definite', G({ w: 200, h: 200, cols: [100], rows: ['25%', '75%'] }, ...items(2)));
add('percent-rows-indefinite', G({ w: 200, cols: [100], rows: ['25%', 30] }, I('auto', 40), I('auto', 10)));
add('auto-columns-content', G({ w: 400, cols: ['auto', 'auto'] }, I(50, 20), I(120, 20)));
add('auto-columns-stretch', G({ w: 400, cols: ['auto', 'auto', 100] }, I(50, 20), I(80, 20), I(20, 20)));
add('min-content-column', G({ w: 400, cols: ['min-content', '1fr'] }, T(8), I('auto', 20)));
add('max-content-column', G({ w: 400, cols: ['max-content', '1fr'] }, T(8), I('auto', 20)));
add('minmax-fixed', G({ w: 400, cols: [{ minmax: [100, 200] }, { minmax: [50, '1fr'] }] }, ...items(2, 'auto', 20)));
add('minmax-auto-fr', G({ w: 300, cols: [{ minmax: ['auto', '1fr'] }, { minmax: ['auto', '1fr'] }] }, T(25), I('auto', 20)));
add('minmax-min-content-max-content', G({ w: 500, cols: [{ minmax: ['min-content', 'max-content'] }, '1fr'] }, T(12), I('auto', 20)));
add('minmax-zero-fr', G({ w: 300, cols: [{ minmax: [0, '1fr'] }, { minmax: [0, '1fr'] }] }, T(40), I('auto', 20)));
add('fit-content-limit', G({ w: 500, cols: [{ fitContent: 100 }, '1fr'] }, T(20), I('auto', 20)));
add('fit-content-small', G({ w: 500, cols: [{ fitContent: 100 }, '1fr'] }, T(4), I('auto', 20)));
add('fit-content-percent', G({ w: 400, cols: [{ fitContent: '25%' }, 'auto'] }, T(30), T(2)));
add('repeat-count', G({ w: 400, cols: [{ repeat: 3, tracks: [60, 40] }] }, ...items(8, 'auto', 20)));
add('repeat-count-fr', G({ w: 400, columnGap: 10, cols: [{ repeat: 4, tracks: ['1fr'] }] }, ...items(6, 'auto', 20)));
add('repeat-auto-fill', G({ w: 330, cols: [{ repeat: 'auto-fill', tracks: [100] }] }, ...items(5, 'auto', 20)));
add('repeat-auto-fill-gap', G({ w: 330, columnGap: 20, cols: [{ repeat: 'auto-fill', tracks: [100] }] }, ...items(5, 'auto', 20)));
add('repeat-auto-fill-minmax', G({ w: 350, cols: [{ repeat: 'auto-fill', tracks: [{ minmax: [100, '1fr'] }] }] }, ...items(5, 'auto', 20)));
add('repeat-auto-fit-collapses', G({ w: 500, cols: [{ repeat: 'auto-fit', tracks: [{ minmax: [100, '1fr'] }] }] }, ...items(2, 'auto', 20)));
add('repeat-auto-fill-keeps-empty', G({ w: 500, cols: [{ repeat: 'auto-fill', tracks: [{ minmax: [100, '1fr'] }] }] }, ...items(2, 'auto', 20)));
add('repeat-auto-fit-justify-center', G({ w: 500, justifyContent: 'center', cols: [{ repeat: 'auto-fit', tracks: [100] }] }, ...items(2, 'auto', 20)));
add('repeat-auto-fill-with-fixed', G({ w: 400, cols: [50, { repeat: 'auto-fill', tracks: [60] }, 50] }, ...items(7, 'auto', 20)));
add('repeat-auto-fill-rows', G({ w: 100, h: 200, gridAutoFlow: 'column', rows: [{ repeat: 'auto-fill', tracks: [45] }] }, ...items(6)));
add('repeat-auto-fill-max-width', G({ maxWidth: 250, cols: [{ repeat: 'auto-fill', tracks: [60] }] }, ...items(5, 'auto', 20)));

// --- Gaps and content alignment ---
add('gaps', G({ w: 300, rowGap: 10, columnGap: 20, cols: [80, 80] }, ...items(4, 'auto', 30)));
add('percent-gaps', G({ w: 400, h: 200, rowGap: '10%', columnGap: '5%', cols: ['1fr', '1fr'], rows: [50, 50] }, ...items(4)));
for (const jc of ['start', 'end', 'center', 'space-between', 'space-around', 'space-evenly', 'stretch']) {
  add(`justify-content-${jc}`, G({ w: 360, justifyContent: jc, cols: [80, 'auto', 60] }, I(40, 20), I(40, 20), I(40, 20)));
}
for (const ac of ['start', 'end', 'center', 'space-between', 'stretch']) {
  add(`align-content-${ac}`, G({ w: 200, h: 300, alignContent: ac, cols: [100], rows: [50, 'auto'] }, I('auto', 'auto'), I('auto', 30)));
}

// --- Item alignment ---
for (const ji of ['start', 'end', 'center', 'stretch']) {
  add(`justify-items-${ji}`, G({ w: 300, justifyItems: ji, cols: [150, 150], rows: [50] }, I('auto', 20), T(3)));
}
for (const ai of ['start', 'end', 'center', 'stretch']) {
  add(`align-items-${ai}`, G({ w: 300, alignItems: ai, cols: [150, 150], rows: [60] }, I(40, 'auto'), T(3)));
}
add('justify-self-overrides', G({ w: 300, justifyItems: 'start', cols: [100, 100, 100] }, I(40, 20, { justifySelf: 'end' }), I(40, 20, { justifySelf: 'center' }), I('auto', 20, { justifySelf: 'stretch' })));
add('align-self-overrides', G({ w: 300, h: 100, alignItems: 'end', cols: [100, 100, 100], rows: ['1fr'] }, I(40, 20, { alignSelf: 'start' }), I(40, 20, { alignSelf: 'center' }), I(40, 'auto', { alignSelf: 'stretch' })));
add('item-margins', G({ w: 300, cols: [150, 150], rows: [80] }, I('auto', 'auto', { margin: { left: 10, top: 5, right: 20, bottom: 15 } }), I(50, 20, { margin: 'auto' })));
add('rtl-columns', G({ w: 300, direction: 'rtl', cols: [100, 50, 'auto'] }, I('auto', 20), I('auto', 20), I('auto', 20, { justifySelf: 'start' })));
add('rtl-justify-content-start', G({ w: 400, direction: 'rtl', justifyContent: 'start', cols: [100, 100] }, ...items(2, 'auto', 20)));

// --- Placement by line and span ---
add('lines-explicit', G({ w: 300, cols: [100, 100, 100], rows: [40, 40] }, At('1', '2 / 4'), At('2', '1'), At('2 / 3', '3')));
add('negative-lines', G({ w: 300, cols: [100, 100, 100], rows: [40, 40] }, At('-2 / -1', '-3 / -1'), At('1', '-2')));
add('span-start', G({ w: 300, cols: [100, 100, 100] }, At('auto', 'span 2', { h: 20 }), At('auto', 'span 2', { h: 30 }), I('auto', 10)));
add('span-both-axes', G({ w: 300, cols: [100, 100, 100], rows: [30, 30, 30] }, At('span 2', 'span 2'), ...items(4)));
add('line-past-explicit', G({ w: 300, cols: [100, 100], gridAutoColumns: [50] }, At('1', '4', { h: 20 }), At('1', '1', { h: 20 })));
add('line-before-start-spans', G({ w: 300, cols: [100, 100], gridAutoColumns: [40] }, At('1', 'span 2 / 1', { h: 20 }), At('2', '2', { h: 20 })));
add('end-only', G({ w: 300, cols: [100, 100, 100], rows: [30, 30] }, At('auto / 3', 'auto / 3'), I('auto', 'auto')));
add('overlapping-items', G({ w: 200, cols: [100, 100], rows: [50] }, At('1', '1 / 3'), At('1', '2', { w: 40, h: 20 })));

// --- Auto flow ---
add('flow-row', G({ w: 300, cols: [100, 100, 100] }, ...range(7).map((i) => I('auto', 10 + 5 * i))));
add('flow-column', G({ h: 100, w: 300, gridAutoFlow: 'column', rows: [50, 50], gridAutoColumns: [60] }, ...items(5)));
add('flow-row-sparse-holes', G({ w: 300, cols: [100, 100, 100] }, I('auto', 20), At('auto', 'span 3', { h: 20 }), I('auto', 20), At('auto', 'span 2', { h: 20 }), I('auto', 20)));
add('flow-row-dense', G({ w: 300, gridAutoFlow: 'row dense', cols: [100, 100, 100] }, I('auto', 20), At('auto', 'span 3', { h: 20 }), I('auto', 20), At('auto', 'span 2', { h: 20 }), I('auto', 20)));
add('flow-column-dense', G({ w: 300, h: 90, gridAutoFlow: 'column dense', rows: [30, 30, 30], gridAutoColumns: [50] }, I('auto', 'auto'), At('span 3', 'auto'), I('auto', 'auto'), At('span 2', 'auto'), I('auto', 'auto')));
add('flow-fixed-row-auto-column', G({ w: 300, cols: [100, 100, 100] }, At('2', 'auto', { h: 20 }), At('2', 'auto', { h: 20 }), I('auto', 20), At('1', 'auto', { h: 20 })));
add('flow-fixed-column-auto-row', G({ w: 300, cols: [100, 100, 100] }, At('auto', '3', { h: 20 }), At('auto', '3', { h: 30 }), I('auto', 20), I('auto', 20)));

// --- Implicit tracks ---
add('implicit-rows-auto', G({ w: 200, cols: [100, 100] }, I('auto', 20), I('auto', 40), I('auto', 10)));
add('implicit-rows-fixed', G({ w: 200, cols: [100, 100], gridAutoRows: [35] }, ...items(5)));
add('implicit-rows-cycle', G({ w: 200, cols: [100, 100], gridAutoRows: [20, 40] }, ...items(7)));
add('implicit-rows-minmax', G({ w: 200, cols: [100, 100], gridAutoRows: [{ minmax: [30, 'auto'] }] }, I('auto', 10), I('auto', 10), I('auto', 50)));
add('implicit-columns-cycle', G({ w: 400, h: 60, gridAutoFlow: 'column', rows: [30, 30], gridAutoColumns: [50, 70] }, ...items(7)));
add('implicit-columns-before-explicit', G({ w: 400, cols: [100], gridAutoColumns: [30, 60] }, At('1', '-4 / -3', { h: 20 }), At('1', '1', { h: 20 })));
add('implicit-fr-rows', G({ w: 200, h: 300, cols: [100], gridAutoRows: ['1fr'] }, I('auto', 20), I('auto', 'auto'), I('auto', 50)));

// --- Named lines and areas ---
add('named-lines', G({ w: 300, cols: [['a'], 100, ['b'], 100, ['c'], 100, ['d']] }, At('1', 'b / d', { h: 20 }), At('2', 'a / b', { h: 20 })));
add('named-lines-repeated', G({ w: 400, cols: [{ repeat: 3, tracks: [['x'], 80] }, ['end']] }, At('1', 'x 2 / end', { h: 20 }), At('2', 'x / span x 2', { h: 20 })));
add('named-span', G({ w: 400, cols: [['a'], 50, ['b'], 50, ['a'], 50, ['b'], 50] }, At('1', 'a / span b', { h: 20 }), At('2', 'b 2 / span a', { h: 20 })));
add('named-line-missing', G({ w: 300, cols: [['a'], 100, ['b'], 100], gridAutoColumns: [40] }, At('1', 'zz', { h: 20 }), At('1', 'a', { h: 20 })));
add('areas-basic', G({ w: 300, gridTemplateAreas: ['head head', 'side main'], cols: [100, 200], rows: [40, 80] }, I('auto', 'auto', { gridArea: 'main' }), I('auto', 'auto', { gridArea: 'head' }), I('auto', 'auto', { gridArea: 'side' })));
add('areas-implicit-lines', G({ w: 300, gridTemplateAreas: ['a a b', 'c c b'], cols: [100, 100, 100], rows: [30, 30] }, At('a-start / c-end', 'b-start', { w: 'auto' }), At('1', 'a-start / a-end', { h: 'auto' })));
add('areas-raise-explicit', G({ w: 400, gridTemplateAreas: ['a b c d'], cols: [100], gridAutoColumns: [50] }, I('auto', 20, { gridArea: 'd' }), I('auto', 20, { gridArea: 'a' }), I('auto', 20)));
add('areas-dot-cells', G({ w: 300, gridTemplateAreas: ['a . b'], cols: [100, 100, 100], rows: [40] }, I('auto', 'auto', { gridArea: 'b' }), I('auto', 'auto'), I('auto', 'auto')));
add('areas-unknown-name', G({ w: 300, gridTemplateAreas: ['a b'], cols: [100, 100], rows: [40], gridAutoColumns: [30] }, I('auto', 20, { gridArea: 'zz' }), I('auto', 20, { gridArea: 'b' })));

// --- Intrinsic sizes ---
add('intrinsic-container-width', B({ w: 500 }, G({ w: 'max-content', cols: ['auto', 'auto'] }, T(5), T(3))));
add('intrinsic-min-content-container', B({ w: 500 }, G({ w: 'min-content', cols: ['auto', 'auto'] }, T(5), T(3))));
add('intrinsic-fit-content-container', B({ w: 150 }, G({ w: 'fit-content', cols: ['auto', 'auto'] }, T(12), T(6))));
add('intrinsic-spanning-item', G({ w: 400, cols: ['auto', 'auto'] }, T(3), T(2), At('2', 'span 2', { w: 150, h: 10 })));
add('intrinsic-spanning-into-fr', G({ w: 400, cols: ['auto', '1fr'] }, At('1', 'span 2'), T(4)));
add('intrinsic-rows-from-wrapped', G({ w: 200, cols: [60, 60] }, T(12), T(3)));
add('intrinsic-auto-min-of-fr', G({ w: 100, cols: ['1fr', '1fr'] }, T(12), T(2)));
add('intrinsic-max-content-items', G({ w: 500, cols: ['max-content', 'max-content', '1fr'] }, T(6), T(2), I('auto', 20)));
add('intrinsic-float-grid', B({ w: 500 }, G({ float: 'left', cols: [{ repeat: 2, tracks: ['auto'] }], columnGap: 10 }, T(4), T(7), T(2))));
add('intrinsic-absolute-grid', B({ w: 500, h: 200, position: 'relative' }, G({ position: 'absolute', cols: ['auto', 50] }, T(6), T(1))));
add('intrinsic-percent-track-in-auto', B({ w: 500 }, G({ float: 'left', cols: ['50%', 'auto'] }, T(4), T(4))));

// --- Nesting and padding ---
add('padding-border', G({ w: 300, padding: { left: 10, top: 5 }, border: 3, cols: [100, '1fr'], rows: [40] }, I('auto', 'auto', { padding: 5 }), I('auto', 'auto', { border: 2 })));
add('nested-grid', G({ w: 400, cols: ['1fr', '2fr'] }, G({ cols: ['1fr', '1fr'] }, ...items(3, 'auto', 20)), I('auto', 50)));
add('grid-in-flex', F2());
add('flex-in-grid', G({ w: 300, cols: [200, 100] }, { style: { display: 'flex', justifyContent: 'space-between' }, children: [I(40, 20), I(40, 30)] }, I('auto', 20)));
add('block-in-grid', G({ w: 300, cols: [150, 150] }, B({}, I('auto', 20), I(50, 20, { margin: { top: 10 } })), I('auto', 20)));
add('absolute-in-grid-area', G({ w: 300, position: 'relative', cols: [100, 100, 100], rows: [40, 40] }, I('auto', 20), B({ position: 'absolute', gridRow: '2', gridColumn: '2 / 4', inset: { left: 5, top: 5, right: 5, bottom: 5 } })));
add('absolute-in-grid-static', G({ w: 300, position: 'relative', padding: 10, cols: [100, 100] }, I('auto', 20), B({ position: 'absolute', w: 30, h: 30 })));
// Absolute boxes inside an item, whose containing block is still the positioned grid: the grid
// lines they name place them, as for the grid's own children; an item that is positioned itself
// is their containing block, and grid lines mean nothing there.
add('absolute-nested-in-grid-area', G({ w: 300, position: 'relative', cols: [100, 100, 100], rows: [40, 40] }, I('auto', 20), B({ gridRow: '2', gridColumn: '1' }, B({ position: 'absolute', gridRow: '1', gridColumn: '2 / 4', inset: { left: 5, top: 5, right: 5, bottom: 5 } }))));
add('absolute-nested-deeper-in-grid-area', G({ w: 320, position: 'relative', padding: 10, cols: [100, 100, 100], rows: [40, 40] }, B({ padding: 4 }, B({}, B({ position: 'absolute', gridRow: '2', gridColumn: '3', w: 20, h: 20, inset: { left: 4, top: 6 } })))));
add('absolute-nested-in-positioned-item', G({ w: 300, position: 'relative', cols: [100, 100, 100], rows: [40, 40] }, B({ gridRow: '2', gridColumn: '2', position: 'relative' }, B({ position: 'absolute', gridRow: '1', gridColumn: '3', w: 20, h: 10, inset: { left: 3, top: 3 } }))));

// A grid inside a flex row that gives it the remaining width.
function F2() {
  return { style: { display: 'flex', width: 400 }, children: [I(100, 20), G({ flexGrow: 1, cols: [{ repeat: 'auto-fill', tracks: [70] }] }, ...items(5, 'auto', 20))] };
}

module.exports = { viewport: VP, families: { grid: cases } };

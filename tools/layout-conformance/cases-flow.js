// Fixture trees for block flow, margin collapsing, floats with clear, and absolutely and fixed
// positioned boxes. Only trees: the expected boxes come from the browser (record.js).
'use strict';

const { box } = require('./nodes');

// A block box; `w`/`h` are the width and height shorthands.
const B = (style = {}, ...children) => box('block', style, children);
const L = (w, h, style = {}) => B(Object.assign({ w, h }, style));
const FL = (w, h, style = {}) => L(w, h, Object.assign({ float: 'left' }, style));
const FR = (w, h, style = {}) => L(w, h, Object.assign({ float: 'right' }, style));
const ABS = (style = {}, ...kids) => B(Object.assign({ position: 'absolute' }, style), ...kids);
const REL = (style = {}, ...kids) => B(Object.assign({ position: 'relative' }, style), ...kids);
const root = (style, ...kids) => B(style, ...kids);
const VP = { width: 400, height: 300 };

const block = {
  'auto-width-fills-container': root({ padding: 10, border: 2 }, L('auto', 20), L('auto', 30, { margin: { left: 15, right: 5 } })),
  'auto-margins-centre': root({ w: 300 }, L(100, 20, { margin: { left: 'auto', right: 'auto' } })),
  'auto-left-margin-aligns-right': root({ w: 300 }, L(100, 20, { margin: { left: 'auto', right: 10 } })),
  'over-constrained-ltr-drops-right-margin': root({ w: 300 }, L(100, 20, { margin: { left: 10, right: 10 } })),
  'over-constrained-rtl-drops-left-margin': root({ w: 300, direction: 'rtl' }, L(100, 20, { margin: { left: 10, right: 20 } })),
  'content-box-sizing': root({}, L(100, 50, { boxSizing: 'content-box', padding: 10, border: 5 }), L(100, 50, { padding: 10, border: 5 })),
  'percent-width-and-padding': root({ w: 300 }, L('50%', 20, { padding: { left: '10%', top: '5%' } }), L('25%', '10%')),
  'min-max-width': root({ w: 300 }, L(500, 10, { maxWidth: 200 }), L(50, 10, { minWidth: 120 }), L('auto', 10, { maxWidth: '50%' })),
  'min-max-height': root({}, B({ minHeight: 50 }, L(10, 20)), B({ maxHeight: 15 }, L(10, 40)), L(10, 10)),
  'nested-padding-and-border': root({ padding: 8 }, B({ border: { left: 4, top: 6 }, padding: 5 }, B({ padding: { left: 20 }, margin: { right: 30 } }, L(50, 10), L('auto', 10)))),
  'relative-offsets': root({}, REL({ h: 20, inset: { top: 10, left: 20 } }), REL({ h: 20, inset: { bottom: 5, right: 7 } }), L('auto', 20)),
  'percent-height-of-definite-parent': root({}, B({ h: 200 }, L(50, '50%'), L(50, '25%', { margin: { top: '10%' } }))),
  'negative-margins': root({ padding: 20 }, L('auto', 20, { margin: { top: -10, left: -5, right: -15 } }), L(100, 20, { margin: { top: -5 } })),
  'max-content-width': root({}, B({ w: 'max-content', padding: 3 }, L(120, 10), L(80, 10))),
  'fit-content-width-in-narrow-box': root({ w: 100 }, B({ w: 'fit-content', border: 1 }, L(60, 10), L(150, 10))),
  'overflow-hidden-contains-floats': root({}, B({ overflow: 'hidden', padding: 4 }, FL(50, 60), L(30, 10)), L(10, 10)),
  'relative-inside-padding': root({ padding: { left: 30, top: 10 } }, B({ position: 'relative', inset: { left: -10, top: -5 }, padding: 5 }, L(40, 10))),
};

const margins = {
  'siblings-positive': root({}, L(50, 20, { margin: { bottom: 20 } }), L(50, 20, { margin: { top: 30 } })),
  'siblings-positive-and-negative': root({ padding: { top: 30 } }, L(50, 20, { margin: { bottom: 20 } }), L(50, 20, { margin: { top: -5 } })),
  'siblings-both-negative': root({ padding: { top: 40 } }, L(50, 20, { margin: { bottom: -10 } }), L(50, 20, { margin: { top: -20 } })),
  'parent-and-first-child': root({}, L(10, 5), B({ margin: { top: 10 } }, L(50, 20, { margin: { top: 25 } }))),
  'border-stops-parent-collapse': root({}, B({ margin: { top: 10 }, border: { top: 1 } }, L(50, 20, { margin: { top: 25 } }))),
  'padding-stops-parent-collapse': root({}, B({ margin: { top: 10, bottom: 5 }, padding: { top: 1, bottom: 2 } }, L(50, 20, { margin: { top: 25, bottom: 15 } })), L(10, 10)),
  'last-child-and-parent-bottom': root({}, B({ margin: { bottom: 5 } }, L(50, 20, { margin: { bottom: 30 } })), L(50, 10, { margin: { top: 12 } })),
  'fixed-height-keeps-bottom-apart': root({}, B({ h: 40, margin: { bottom: 5 } }, L(50, 20, { margin: { bottom: 30 } })), L(50, 10)),
  'through-empty-block': root({}, L(50, 10, { margin: { bottom: 20 } }), B({ margin: { top: 30, bottom: 5 } }), L(50, 10, { margin: { top: 10 } })),
  'min-height-stops-collapse-through': root({}, L(50, 10, { margin: { bottom: 20 } }), B({ minHeight: 1, margin: { top: 30, bottom: 5 } }), L(50, 10, { margin: { top: 10 } })),
  'padding-stops-collapse-through': root({}, L(50, 10, { margin: { bottom: 20 } }), B({ padding: { top: 2 }, margin: { top: 30, bottom: 5 } }), L(50, 10, { margin: { top: 10 } })),
  'nested-empty-blocks': root({}, L(50, 10), B({ margin: { top: 7 } }, B({ margin: { bottom: 9 } }, B({ margin: { top: -4 } }))), L(50, 10, { margin: { top: 3 } })),
  'flow-root-keeps-child-margins': root({}, B({ display: 'flow-root', margin: { top: 10 } }, L(50, 20, { margin: { top: 25, bottom: 8 } })), L(10, 10)),
  'overflow-hidden-keeps-child-margins': root({}, B({ overflow: 'hidden', margin: { top: 10 } }, L(50, 20, { margin: { top: 25 } }))),
  'min-height-keeps-own-bottom-margin': root({}, B({ minHeight: 50, margin: { bottom: 5 } }, L(50, 20, { margin: { bottom: 30 } })), L(50, 10)),
  'percent-margins': root({ w: 300 }, L(50, 20, { margin: { top: '10%', bottom: '5%' } }), L(50, 20, { margin: { top: '2%', left: '20%' } })),
  'relative-parent-still-collapses': root({}, L(10, 5), REL({ inset: { top: 4 }, margin: { top: 10 } }, L(50, 20, { margin: { top: 25 } }))),
  'empty-first-child-passes-margins-up': root({}, L(10, 5), B({}, B({ margin: { top: 12, bottom: 18 } }), L(50, 10, { margin: { top: 4 } }))),
};

const floats = {
  'two-left-side-by-side': root({}, FL(100, 30), FL(80, 50), L('auto', 10)),
  'left-and-right': root({ w: 300 }, FL(100, 30), FR(80, 50)),
  'three-in-250-wrap': root({ w: 250 }, FL(100, 30), FL(100, 30), FL(100, 30)),
  'staircase-under-taller': root({ w: 250 }, FL(100, 60), FL(100, 30), FL(100, 30)),
  'clear-left': root({}, FL(100, 40), FR(50, 70), L('auto', 10, { clear: 'left' })),
  'clear-right-past-left-float': root({}, FL(100, 40), L('auto', 10, { clear: 'right' })),
  'clear-both-below-taller': root({}, FL(100, 40), FR(50, 70), L('auto', 10, { clear: 'both' }), L('auto', 10)),
  'clearance-beats-small-margin': root({}, L('auto', 10, { margin: { bottom: 10 } }), FL(100, 40), L('auto', 10, { clear: 'left', margin: { top: 5 } })),
  'large-margin-beats-clearance': root({}, L('auto', 10), FL(100, 20), L('auto', 10, { clear: 'left', margin: { top: 60 } })),
  'flow-root-beside-float': root({ w: 300 }, FL(100, 40), B({ display: 'flow-root', h: 20 })),
  'flow-root-too-wide-goes-below': root({ w: 300 }, FL(100, 40), B({ display: 'flow-root', w: 250, h: 20 })),
  'block-overlaps-float': root({}, FL(100, 40), L('auto', 20), L(50, 10)),
  'float-margins': root({ w: 300 }, FL(100, 30, { margin: { left: 10, top: 5, right: 20, bottom: 15 } }), FL(50, 30, { margin: 5 }), FL(200, 10)),
  'rtl-right-floats': root({ w: 300, direction: 'rtl' }, FR(100, 30), FR(100, 30), FL(50, 20)),
  'float-from-earlier-sibling-child': root({ w: 300 }, B({}, FL(100, 50)), B({ display: 'flow-root', h: 20 }), L('auto', 10, { clear: 'left' })),
  'parent-height-ignores-float': root({}, B({ padding: 2 }, FL(100, 50), L(20, 10)), L('auto', 10)),
  'percent-width-floats': root({ w: 300 }, FL('30%', 20), FR('50%', 20), FL('30%', 20)),
  'clear-in-child-with-parent-margin': root({}, FL(100, 40), B({ margin: { top: 10 } }, L('auto', 10, { clear: 'left' }))),
  'float-below-taller-right': root({ w: 250 }, FR(100, 60), FL(100, 20), FL(100, 20)),
};

const oof = {
  'left-top-in-relative': root({}, REL({ w: 200, h: 100, margin: { left: 20, top: 10 } }, ABS({ w: 50, h: 30, inset: { left: 10, top: 15 } }))),
  'right-bottom-in-relative': root({}, REL({ w: 200, h: 100 }, ABS({ w: 50, h: 30, inset: { right: 10, bottom: 15 } }))),
  'insets-stretch': root({}, REL({ w: 200, h: 100 }, ABS({ inset: { left: 10, right: 10, top: 10, bottom: 20 }, margin: { left: 5, right: 5 } }))),
  'auto-margins-centre': root({}, REL({ w: 200, h: 100 }, ABS({ w: 100, h: 20, inset: 0, margin: 'auto' }))),
  'static-position-after-content': root({}, REL({ w: 200, padding: 5 }, L('auto', 30), ABS({ w: 40, h: 40 }), L('auto', 10))),
  'percent-sizes-and-insets': root({}, REL({ w: 200, h: 100 }, ABS({ w: '50%', h: '25%', inset: { left: '10%', top: '20%' } }))),
  'containing-block-is-padding-box': root({}, REL({ w: 200, h: 100, border: { left: 7, top: 3 }, padding: 10 }, ABS({ w: 20, h: 20, inset: { left: 0, top: 0 } }), ABS({ w: 20, h: 20, inset: { right: 0, bottom: 0 } }))),
  'nearest-positioned-ancestor': root({}, REL({ w: 300, h: 200, padding: 10 }, B({ margin: { left: 40 }, padding: 20 }, ABS({ w: 30, h: 30, inset: { left: 5, top: 5 } })))),
  'fixed-reaches-viewport': root({ padding: 30 }, REL({ w: 200, h: 100 }, B({ position: 'fixed', w: 30, h: 30, inset: { right: 10, bottom: 20 } }))),
  'absolute-in-static-root-uses-viewport': root({ padding: 30 }, B({ padding: 10 }, ABS({ w: 30, h: 30, inset: { right: 0, bottom: 0 } }))),
  'rtl-static-position': root({}, REL({ w: 200, h: 100, direction: 'rtl', padding: 5 }, ABS({ w: 40, h: 20 }))),
  'min-max-with-insets': root({}, REL({ w: 200, h: 100 }, ABS({ inset: { left: 10, right: 10, top: 0 }, maxWidth: 100, h: 10 }), ABS({ inset: { left: 80, right: 80, top: 20 }, minWidth: 60, h: 10 }))),
  'over-constrained-ltr': root({}, REL({ w: 200, h: 100 }, ABS({ w: 50, h: 10, inset: { left: 10, right: 10 } }))),
  'over-constrained-rtl': root({}, REL({ w: 200, h: 100, direction: 'rtl' }, ABS({ w: 50, h: 10, inset: { left: 10, right: 10 } }))),
  'shrink-to-fit-width': root({}, REL({ w: 300, h: 100 }, ABS({ inset: { left: 10, top: 10 }, padding: 4 }, L(80, 10), L(120, 10)))),
  'shrink-to-fit-capped-by-insets': root({}, REL({ w: 300, h: 100 }, ABS({ inset: { left: 200, top: 10 } }, L(150, 10)))),
  'content-box-sizing': root({}, REL({ w: 200, h: 100 }, ABS({ boxSizing: 'content-box', w: 50, h: 20, padding: 5, border: 2, inset: { left: 10, top: 10 } }))),
  'margins-and-insets': root({}, REL({ w: 200, h: 100 }, ABS({ w: 50, h: 20, margin: { left: 7, top: 9 }, inset: { left: 10, top: 10 } }), ABS({ w: 50, h: 20, margin: { right: 7, bottom: 9 }, inset: { right: 10, bottom: 10 } }))),
  'self-alignment-in-insets': root({}, REL({ w: 200, h: 100 }, ABS({ w: 50, h: 20, inset: 0, justifySelf: 'center', alignSelf: 'end' }))),
  'too-wide-auto-margins-rtl': root({}, REL({ w: 200, h: 100, direction: 'rtl' }, ABS({ w: 300, h: 20, inset: { left: 10, right: 10 }, margin: { left: 'auto', right: 'auto' } }))),
  'absolute-child-of-absolute': root({}, REL({ w: 300, h: 200 }, ABS({ w: 100, h: 100, inset: { left: 50, top: 50 }, padding: 5 }, ABS({ w: 20, h: 20, inset: { right: 0, top: 10 } })))),
  'static-position-after-float': root({}, REL({ w: 200 }, FL(50, 50), ABS({ w: 30, h: 30 }), L('auto', 10))),
};

module.exports = {
  viewport: VP,
  families: { block, margins, floats, oof },
};

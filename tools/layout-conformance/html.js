// Turns a conformance fixture (a tree of nodes in the layout engine's style vocabulary) into an
// HTML page whose elements carry the same styles as absolute CSS pixels. Every property the
// engine defaults differently from CSS (display, box-sizing) is written out, so the page never
// leans on a browser default the engine does not share. Nodes are divs without text; a node with
// "content" holds one block of that size, the engine's measured content of a leaf; a node with
// "tokens" holds that many 10x10 tokens that wrap like the words of a text. Grid templates are
// arrays of tracks, line-name sets and repeats; placements are CSS text ("1 / span 2", "a").
'use strict';

// The engine's defaults where they differ from CSS: a node is a flex container and sizes its
// border box unless told otherwise.
const DEFAULTS = { display: 'flex', boxSizing: 'border-box' };

const KEYWORD_PROPS = {
  display: 'display', position: 'position', boxSizing: 'box-sizing', direction: 'direction',
  float: 'float', clear: 'clear', flexDirection: 'flex-direction', flexWrap: 'flex-wrap',
  alignItems: 'align-items', alignSelf: 'align-self', alignContent: 'align-content',
  justifyContent: 'justify-content', justifyItems: 'justify-items', justifySelf: 'justify-self',
};
const LENGTH_PROPS = {
  width: 'width', height: 'height', minWidth: 'min-width', minHeight: 'min-height',
  maxWidth: 'max-width', maxHeight: 'max-height', flexBasis: 'flex-basis', rowGap: 'row-gap',
  columnGap: 'column-gap',
};
const NUMBER_PROPS = { flexGrow: 'flex-grow', flexShrink: 'flex-shrink', aspectRatio: 'aspect-ratio' };
const SIDES = ['top', 'right', 'bottom', 'left'];
const GRID_PROPS = {
  gridTemplateColumns: 'grid-template-columns', gridTemplateRows: 'grid-template-rows',
  gridAutoColumns: 'grid-auto-columns', gridAutoRows: 'grid-auto-rows',
};
const PLACEMENT_PROPS = { gridRow: 'grid-row', gridColumn: 'grid-column', gridArea: 'grid-area' };

// One grid track: a length ("N%", "Nfr", a keyword or pixels), {minmax: [min, max]} or
// {fitContent: length}.
function cssTrack(t) {
  if (t && typeof t === 'object' && 'minmax' in t) return `minmax(${cssTrack(t.minmax[0])},${cssTrack(t.minmax[1])})`;
  if (t && typeof t === 'object' && 'fitContent' in t) return `fit-content(${cssLength(t.fitContent)})`;
  return cssLength(t);
}

// A track list: tracks, line-name sets (arrays of names) and {repeat: count | "auto-fill" |
// "auto-fit", tracks: [...]} with their own tracks and names.
function cssTrackList(list) {
  return list.map((e) => {
    if (Array.isArray(e)) return `[${e.join(' ')}]`;
    if (e && typeof e === 'object' && 'repeat' in e) return `repeat(${e.repeat},${cssTrackList(e.tracks)})`;
    return cssTrack(e);
  }).join(' ');
}

// A fixture length: a number of pixels, "N%" or a keyword, written as CSS.
function cssLength(v) {
  if (typeof v === 'number') return `${v}px`;
  if (typeof v === 'string') return v;
  throw new Error(`bad length ${JSON.stringify(v)}`);
}

// An edge set: one length for all four sides, or an object naming some sides; a side left out
// is `missing` (0 for margins, padding and borders; auto for insets).
function edges(v, missing) {
  if (typeof v !== 'object') return SIDES.map(() => v);
  return SIDES.map((s) => (s in v ? v[s] : missing));
}

function overflowCss(v) {
  if (typeof v === 'string') return `overflow:${v}`;
  return `overflow-x:${v.x || 'visible'};overflow-y:${v.y || 'visible'}`;
}

function styleCss(style) {
  const s = Object.assign({}, DEFAULTS, style);
  const out = [];
  for (const [k, v] of Object.entries(s)) {
    if (k in KEYWORD_PROPS) out.push(`${KEYWORD_PROPS[k]}:${v}`);
    else if (k in LENGTH_PROPS) out.push(`${LENGTH_PROPS[k]}:${cssLength(v)}`);
    else if (k in NUMBER_PROPS) out.push(`${NUMBER_PROPS[k]}:${v}`);
    else if (k === 'overflow') out.push(overflowCss(v));
    else if (k in GRID_PROPS) out.push(`${GRID_PROPS[k]}:${cssTrackList(v)}`);
    else if (k in PLACEMENT_PROPS) out.push(`${PLACEMENT_PROPS[k]}:${v}`);
    else if (k === 'gridAutoFlow') out.push(`grid-auto-flow:${v}`);
    else if (k === 'gridTemplateAreas') out.push(`grid-template-areas:${v.map((row) => `'${row}'`).join(' ')}`);
    else if (k === 'margin' || k === 'padding') {
      edges(v, 0).forEach((e, i) => out.push(`${k}-${SIDES[i]}:${cssLength(e)}`));
    } else if (k === 'border') {
      // Solid borders so the widths are used; colour does not matter to layout.
      edges(v, 0).forEach((e, i) => out.push(`border-${SIDES[i]}:${cssLength(e)} solid`));
    } else if (k === 'inset') {
      edges(v, 'auto').forEach((e, i) => out.push(`${SIDES[i]}:${cssLength(e)}`));
    } else throw new Error(`unknown style property ${k}`);
  }
  return out.join(';');
}

// A leaf's measured content: one rigid block of that size, which neither grows nor shrinks. It
// has no id: only the fixture's own nodes are recorded.
function contentHtml(content) {
  if (!content) return '';
  return `<div style="width:${content.width}px;height:${content.height}px;flex:none"></div>`;
}

// A leaf of `count` 10x10 tokens that wrap like words of a text: each an inline block, on lines
// without a strut (font size 0), so a line is exactly one token tall.
function tokensHtml(count) {
  if (!count) return '';
  return '<span style="display:inline-block;width:10px;height:10px;vertical-align:top"></span>'.repeat(count);
}

// Gives every node a DOM id in document order and returns the markup. No whitespace between
// tags: it would make anonymous text in flex and block containers.
function nodeHtml(node, ids) {
  const isRoot = ids.length === 0;
  const id = `n${ids.length}`;
  ids.push(node);
  const kids = contentHtml(node.content) + tokensHtml(node.tokens) + (node.children || []).map((c) => nodeHtml(c, ids)).join('');
  let style = node.style || {};
  // The engine lays its root out as a formatting-context root (it holds its floats and keeps
  // its margins apart from its children's); a block root is a flow-root on the page.
  if (isRoot && (style.display || DEFAULTS.display) === 'block') {
    style = Object.assign({}, style, { display: 'flow-root' });
  }
  if (node.tokens && (style.display || DEFAULTS.display) !== 'block') {
    throw new Error('a leaf of tokens must be a block');
  }
  const text = node.tokens ? ';font-size:0;line-height:0' : '';
  return `<div id="${id}" style="${styleCss(style)}${text}">${kids}</div>`;
}

function fixtureHtml(fixture) {
  const ids = [];
  const body = nodeHtml(fixture.root, ids);
  // The engine places the root by the root's own direction (a right-to-left root sits at the
  // right of the space); the body takes that direction so the page places it the same way.
  const dir = (fixture.root.style || {}).direction || 'ltr';
  const html =
    '<!DOCTYPE html><html style="overflow:hidden"><head><meta charset="utf-8"></head>' +
    `<body style="margin:0;direction:${dir}">${body}</body></html>`;
  return { html, nodes: ids };
}

module.exports = { fixtureHtml, styleCss };

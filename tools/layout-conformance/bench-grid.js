// The browser's side of the grid benchmark (bench/layout_grid.cpp): the same 100 x 100 grid of
// 10,000 auto-placed items under an auto-fill template, written as a page by html.js, laid out
// by headless Chromium. "Cold" forces a full layout after the container's width changed by a
// quarter pixel (every track and item is laid out again); "warm" forces layout with nothing
// changed. Prints the median of each in milliseconds. Usage: node bench-grid.js [rounds]
'use strict';

const { withBrowser } = require('./browser');
const { fixtureHtml } = require('./html');

function gridFixture() {
  const children = [];
  for (let i = 0; i < 10000; i++) children.push({ style: { display: 'block', height: 10 } });
  const root = {
    style: { display: 'grid', width: 1000, gridTemplateColumns: [{ repeat: 'auto-fill', tracks: [10] }] },
    children,
  };
  return { viewport: { width: 1200, height: 1200 }, root };
}

async function main() {
  const rounds = Number(process.argv[2] || 30);
  const fixture = gridFixture();
  const { html } = fixtureHtml(fixture);
  await withBrowser(fixture.viewport, async (context) => {
    const page = await context.newPage();
    await page.setContent(html, { waitUntil: 'load' });
    const times = await page.evaluate((n) => {
      const root = document.getElementById('n0');
      const median = (a) => a.sort((x, y) => x - y)[a.length >> 1];
      const cold = [];
      const warm = [];
      for (let i = 0; i < n; i++) {
        root.style.width = i % 2 ? '1000px' : '1000.25px';
        let t = performance.now();
        void root.offsetHeight;
        cold.push(performance.now() - t);
        t = performance.now();
        void root.offsetHeight;
        warm.push(performance.now() - t);
      }
      return { cold: median(cold), warm: median(warm), height: root.offsetHeight };
    }, rounds);
    console.log(`chromium grid 100x100 cold ${times.cold.toFixed(3)} ms, warm ${times.warm.toFixed(3)} ms (height ${times.height})`);
  });
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});

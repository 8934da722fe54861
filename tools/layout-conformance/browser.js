// Headless Chromium for the recorder and the benchmarks: our own fresh, empty profile folder (a
// persistent context is how the browser gets one), no network (every request is refused), one
// CSS pixel per device pixel. `use` runs with the context and the profile is removed after.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');

const ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

async function withBrowser(viewport, use) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'layout-conformance-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: '/usr/bin/chromium', headless: true, args: ARGS, offline: true,
    deviceScaleFactor: 1, viewport,
  });
  try {
    await context.route('**/*', (route) => route.abort());
    return await use(context);
  } finally {
    await context.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

module.exports = { withBrowser };

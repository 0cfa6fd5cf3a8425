// Screenshots of the page for the documentation, in the light and the dark theme: the multiply
// example with the cursor in its loop, in headless Chromium.
//
// Usage: node screenshots.js WEB_DIR OUTPUT_DIR
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const puppeteer = require(path.join(__dirname, 'node_modules/puppeteer-core'));
const [webDir, outputDir] = process.argv.slice(2);

async function main() {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', webDir, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const origin = await new Promise((resolve, reject) => {
    let output = '';
    server.stdout.on('data', (data) => {
      output += data;
      const port = /port (\d+)/.exec(output);
      if (port) resolve(`http://127.0.0.1:${port[1]}`);
    });
    server.on('exit', () => reject(new Error('http.server exited')));
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brismore-shots-'));
  const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--hide-scrollbars'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/lib/chromium/chromium', headless: true, args, userDataDir: profile });
  try {
    for (const theme of ['light', 'dark']) {
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 860 });
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: theme }]);
      await page.goto(`${origin}/`);
      await page.waitForFunction(() => window.brismorePage?.examples.length > 0 && window.brismorePage.idle());
      const example = await page.evaluate(() => window.brismorePage.examples.findIndex((e) => e.name === 'multiply.asm'));
      await page.select('#examples', String(example));
      await page.waitForFunction(() => document.getElementById('name').value === 'multiply.asm' && window.brismorePage.idle());
      await new Promise((resolve) => setTimeout(resolve, 300));
      await page.evaluate(() => window.brismorePage.goToLine(23));
      // The editor scrolls the window to its cursor in its next frame: back to the top after it.
      await new Promise((resolve) => setTimeout(resolve, 300));
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.screenshot({ path: path.join(outputDir, `web-${theme}.png`) });
      await page.close();
    }
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`screenshots: ${error.stack}`);
  process.exitCode = 1;
});

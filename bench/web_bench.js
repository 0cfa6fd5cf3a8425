// The page's speed in headless Chromium on this machine, written into its own section of
// bench/RESULTS.md (between the markers report.py keeps when it rewrites the rest):
// - the gzip -9 sizes of all files the page fetches;
// - from navigation start to #listing filled, with the browser running and an empty cache;
// - from the end of the debounce to the painted listing, for the small and typical workloads.
// Medians of several rounds.
//
// Usage: node web_bench.js WEB_DIR BUILD_DIR
'use strict';
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const repository = path.resolve(__dirname, '..');
const puppeteer = require(path.join(repository, 'web/node_modules/puppeteer-core'));
const CHROMIUM = '/usr/lib/chromium/chromium';
const RESULTS = path.join(__dirname, 'RESULTS.md');
const BEGIN = '<!-- web-bench: written by bench/web_bench.js (make web-bench) -->';
const END = '<!-- /web-bench -->';
const TIMEOUT = 120000;

const [webDir, buildDir] = process.argv.slice(2);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'brismore-web-bench-'));

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The Brismore text of a standard workload, from the generator the other figures use (CR LF line
// ends, as the page would turn them into LF on load).
function workload(name) {
  const script = `import sys, workloads\nfor w in workloads.standard_workloads(1.0):\n    if w.name == ${JSON.stringify(name)}:\n        print(workloads.write_workload(w, ${JSON.stringify(scratch)})[0])`;
  const file = execFileSync('python3', ['-c', script], { cwd: __dirname, encoding: 'utf8' }).trim();
  return fs.readFileSync(file, 'latin1').replace(/\r\n/g, '\n');
}

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', webDir, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    const paths = new Set();
    let output = '';
    server.stdout.on('data', (data) => {
      output += data;
      const port = /port (\d+)/.exec(output);
      if (port) resolve({ server, origin: `http://127.0.0.1:${port[1]}`, paths });
    });
    // The request log: every file the page fetched, the worker's included.
    server.stderr.on('data', (data) => {
      for (const match of String(data).matchAll(/"GET (\/[^ ?#]*)[^"]*" 200/g)) paths.add(match[1] === '/' ? '/index.html' : match[1]);
    });
    server.on('exit', (code) => reject(new Error(`http.server exited (${code})`)));
  });
}

async function main() {
  const version = execFileSync(CHROMIUM, ['--version'], { encoding: 'utf8' }).trim();
  const { server, origin, paths } = await serve();
  const args = ['--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, userDataDir: path.join(scratch, 'profile'), protocolTimeout: TIMEOUT });
  const figures = {};
  try {
    // Loading: each round in a fresh context, so nothing is cached.
    const loads = [];
    for (let round = 0; round < 9; round++) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(`${origin}/`, { timeout: TIMEOUT });
      await page.waitForFunction(() => window.brismorePage?.timings.length > 0, { timeout: TIMEOUT, polling: 10 });
      // performance.now() counts from the navigation's start.
      loads.push(await page.evaluate(() => window.brismorePage.timings[0].painted));
      await context.close();
    }
    figures.load = median(loads);
    let total = 0;
    figures.files = [...paths].sort().map((file) => {
      const size = zlib.gzipSync(fs.readFileSync(path.join(webDir, file)), { level: 9 }).length;
      total += size;
      return { file: file.slice(1), size };
    });
    figures.total = total;

    // Assembling as the person types: the time from the debounce's end to the painted listing,
    // for a one-character edit at the end of the document.
    const page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 1000 });
    await page.goto(`${origin}/`, { timeout: TIMEOUT });
    await page.waitForFunction(() => window.brismorePage?.timings.length > 0, { timeout: TIMEOUT });
    figures.edits = {};
    for (const [name, rounds] of [['small', 9], ['typical', 5]]) {
      const text = workload(name);
      const lines = text.split('\n').length - 1;
      const times = [];
      for (let round = 0; round <= rounds; round++) {
        const before = await page.evaluate(() => window.brismorePage.timings.length);
        await page.evaluate((t, r) => {
          const view = window.brismorePage.editor;
          const insert = r === 0 ? t : ';';
          view.dispatch({ changes: r === 0 ? { from: 0, to: view.state.doc.length, insert } : { from: view.state.doc.length, insert } });
        }, text, round);
        await page.waitForFunction((n) => window.brismorePage.timings.length > n && window.brismorePage.idle(), { timeout: TIMEOUT, polling: 10 }, before);
        const timing = await page.evaluate(() => window.brismorePage.timings.at(-1));
        // The first round loads the text and warms up.
        if (round > 0) times.push(timing.painted - timing.started);
      }
      figures.edits[name] = { lines, median: median(times), rounds };
    }
  } finally {
    await browser.close();
    server.kill();
  }
  return { version, figures };
}

function section({ version, figures }) {
  const ms = (value) => `${Math.round(value)} ms`;
  const date = new Date().toISOString().slice(0, 10);
  const verdict = (ok) => (ok ? 'met' : '**missed**');
  return [
    BEGIN,
    '## In the browser',
    '',
    `Measured by \`make web-bench\` (bench/web_bench.js) on ${date} in headless ${version} on this machine ` +
      `(${os.cpus().length} × ${os.cpus()[0].model.trim()}), serving build/web with Python's http.server on 127.0.0.1. ` +
      'Medians: loading of 9 rounds, each in a fresh browser context (empty cache) of the running browser; ' +
      'assembling of the rounds given, each a one-character edit at the end of the document after a first round that loads the text.',
    '',
    '| figure | measured | target | |',
    '|---|---:|---:|---|',
    `| gzip -9 size of every file the page fetches | ${(figures.total / 1024).toFixed(0)} KiB | 512 KiB | ${verdict(figures.total <= 512 * 1024)} |`,
    `| navigation start to \`#listing\` filled | ${ms(figures.load)} | 1000 ms | ${verdict(figures.load <= 1000)} |`,
    ...Object.entries(figures.edits).map(
      ([name, e]) => `| end of the debounce to the painted listing, ${name} (${e.lines.toLocaleString('en')} lines, ${e.rounds} rounds) | ${ms(e.median)} | ${name === 'small' ? '50 ms' : '1000 ms'} | ${verdict(e.median <= (name === 'small' ? 50 : 1000))} |`,
    ),
    '',
    'The files, gzip -9: ' + figures.files.map((f) => `${f.file} ${(f.size / 1024).toFixed(1)} KiB`).join(', ') + '.',
    END,
  ].join('\n');
}

main()
  .then((result) => {
    const text = section(result);
    const old = fs.existsSync(RESULTS) ? fs.readFileSync(RESULTS, 'utf8') : '';
    const start = old.indexOf(BEGIN);
    const end = old.indexOf(END);
    const updated = start >= 0 && end > start ? old.slice(0, start) + text + old.slice(end + END.length) : `${old.replace(/\n*$/, '\n\n')}${text}\n`;
    fs.writeFileSync(RESULTS, updated);
    console.log(text);
  })
  .catch((error) => {
    console.error(`web_bench: ${error.stack}`);
    process.exitCode = 1;
  })
  .finally(() => fs.rmSync(scratch, { recursive: true, force: true }));

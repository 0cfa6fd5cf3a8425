// The page in a real browser against the command-line tool: Debian's Chromium, driven by
// puppeteer-core, loads the page served by Python's http.server (as `make web-serve` serves it),
// types programs with keystrokes, and compares what it shows and hands out with what `brismore`
// writes for the same name, bytes and options.
//
// Usage: node check_page.js WEB_DIR BRISMORE
'use strict';
const { execFileSync, spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const repository = path.resolve(__dirname, '../..');
const puppeteer = require(path.join(repository, 'web/node_modules/puppeteer-core'));

const [webDir, brismore] = process.argv.slice(2);
const CHROMIUM = '/usr/lib/chromium/chromium';
const STEP_TIMEOUT = 20000;
const WHOLE_TIMEOUT = 240000;

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok   ${name}`);
  } else {
    failed++;
    console.log(`FAIL ${name}${detail ? `\n     ${String(detail).split('\n').slice(0, 12).join('\n     ')}` : ''}`);
  }
}
// The first line where two texts differ, for a failure message.
function firstDifference(actual, expected) {
  const a = actual.split('\n');
  const e = expected.split('\n');
  for (let i = 0; i < Math.max(a.length, e.length); i++)
    if (a[i] !== e[i]) return `line ${i + 1}:\n  page: ${JSON.stringify(a[i])}\n  cli:  ${JSON.stringify(e[i])}`;
  return '';
}
function checkText(name, actual, expected) {
  check(name, actual === expected, firstDifference(actual, expected));
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'brismore-web-'));

// `brismore ARGS NAME` in a folder of its own holding NAME with `text`: its standard error, exit
// status and every file it wrote.
function commandLine(name, text, args) {
  const dir = fs.mkdtempSync(path.join(scratch, 'cli-'));
  fs.writeFileSync(path.join(dir, name), text);
  const run = spawnSync(brismore, [...args, name], { cwd: dir, encoding: 'buffer' });
  const files = {};
  for (const file of fs.readdirSync(dir)) if (file !== name) files[file] = fs.readFileSync(path.join(dir, file));
  return { stderr: run.stderr.toString('utf8'), status: run.status, files };
}

function optionArgs(options) {
  const args = [];
  if (options.cpc) args.push('--cpc-timing', options.cpc);
  if (options.m1) args.push('--m1-wait');
  if (options.fill) args.push('--fill', options.fill);
  if (options.entry) args.push('--entry', options.entry);
  return args;
}

// Python's http.server on a free port of 127.0.0.1, as `make web-serve` runs it.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', webDir, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    const timer = setTimeout(() => reject(new Error(`http.server did not start: ${output}`)), STEP_TIMEOUT);
    server.stdout.on('data', (data) => {
      output += data;
      const port = /port (\d+)/.exec(output);
      if (port) {
        clearTimeout(timer);
        resolve({ server, origin: `http://127.0.0.1:${port[1]}` });
      }
    });
    server.on('exit', (code) => reject(new Error(`http.server exited (${code}): ${output}`)));
  });
}

class PageDriver {
  constructor(page, origin) {
    this.page = page;
    this.origin = origin;
  }

  // Opens the page at an address, or changes the address's fragment of the page open.
  async open(fragment = '') {
    await this.andSettle(() => this.page.goto(`${this.origin}/${fragment}`, { timeout: STEP_TIMEOUT }));
  }

  async runs() {
    return this.page.url().startsWith(this.origin) ? this.page.evaluate(() => Number(document.body.dataset.runs ?? 0)) : 0;
  }

  // Waits until a run after `before` runs is shown and nothing more is due.
  async settle(before) {
    try {
      await this.page.waitForFunction((n) => Number(document.body.dataset.runs ?? 0) > n && window.brismorePage.idle(), { timeout: STEP_TIMEOUT, polling: 20 }, before);
    } catch (error) {
      const state = await this.page.evaluate(() => JSON.stringify({ runs: document.body.dataset.runs, status: document.getElementById('status')?.textContent, page: Boolean(window.brismorePage), busy: window.brismorePage?.busy, pending: window.brismorePage?.pending, timer: window.brismorePage?.timer }));
      throw new Error(`the page did not show an assembly after run ${before} within ${STEP_TIMEOUT / 1000} s: ${state}`);
    }
  }

  // Does `action`, then waits for the run it causes.
  async andSettle(action) {
    const before = await this.runs();
    await action();
    await this.settle(before);
  }

  text(selector) {
    return this.page.$eval(selector, (e) => e.textContent);
  }

  editorText() {
    return this.page.evaluate(() => window.brismorePage.editor.state.doc.toString());
  }

  // Replaces the document by typing `source` with keystrokes: a tab in it is the Tab key.
  async type(source) {
    await this.page.click('.cm-content');
    await this.page.keyboard.down('Control');
    await this.page.keyboard.press('a');
    await this.page.keyboard.up('Control');
    await this.page.keyboard.press('Backspace');
    const lines = source.split('\n');
    for (const [i, line] of lines.entries()) {
      const pieces = line.split('\t');
      for (const [j, piece] of pieces.entries()) {
        if (j > 0) await this.page.keyboard.press('Tab');
        if (piece) await this.page.keyboard.type(piece);
      }
      if (i < lines.length - 1) await this.page.keyboard.press('Enter');
    }
  }

  async setOptions({ cpc = 'rounded', m1 = false, fill = '', entry = '' }) {
    await this.page.select('#cpc-timing', cpc);
    if ((await this.page.$eval('#m1-wait', (e) => e.checked)) !== m1) await this.page.click('#m1-wait');
    for (const [id, value] of [['#fill', fill], ['#entry', entry]]) {
      await this.page.click(id, { clickCount: 3 });
      await this.page.keyboard.press('Backspace');
      if (value) await this.page.keyboard.type(value);
    }
  }
}

// The listing line shown for a source text: its entry carries the text from column 19.
function listingLineOf(listing, sourceText) {
  return listing.split('\n').findIndex((line) => line.slice(18) === sourceText);
}

// Tab stops of the source language, as the assembler expands them.
function expandTabs(line) {
  let out = '';
  for (const c of line) {
    if (c !== '\t') out += c;
    else {
      const n = out.length;
      out += ' '.repeat((n <= 13 ? 14 : n <= 18 ? 19 : n <= 33 ? 34 : n + 1) - n);
    }
  }
  return out;
}

async function checkAgainstCommandLine(driver, label, name, text, options) {
  const cli = commandLine(name, text, optionArgs(options));
  checkText(`${label}: #listing is ${name.replace(/\.[^.]*$/, '')}.lst`, await driver.text('#listing'), (cli.files[name.replace(/...$/, 'lst')] ?? Buffer.alloc(0)).toString('utf8').replace(/\r\n/g, '\n'));
  checkText(`${label}: #diagnostics is standard error`, await driver.text('#diagnostics'), cli.stderr);
  return cli;
}

// Clicks every download button and compares each file with the command line's, and each refusal
// or warning beside a format with what the command line says for it.
async function checkDownloads(driver, cdp, name, text, options, { fetch = true } = {}) {
  const plain = commandLine(name, text, optionArgs(options));
  const rows = await driver.page.$$eval('#downloads li', (items) =>
    items.map((li) => ({ kind: li.querySelector('button').dataset.kind, disabled: li.querySelector('button').disabled, file: li.querySelector('.file-name').textContent, note: li.querySelector('.note')?.textContent ?? '' })),
  );
  const help = execFileSync(brismore, ['--help'], { encoding: 'utf8' });
  const formats = help.slice(help.indexOf('FORMAT is one of'), help.indexOf('--entry'));
  const offered = rows.map((r) => r.kind).join(' ');
  check('downloads: the object file, the listing and every format of the help text', offered === ['obj', 'lst', ...[...formats.matchAll(/^ {24}([a-z0-9]+) /gm)].map((m) => m[1])].join(' '), offered);
  for (const row of rows) {
    const emitted = row.kind === 'obj' || row.kind === 'lst' ? plain : commandLine(name, text, [...optionArgs(options), '--emit', row.kind]);
    const expected = emitted.files[row.file];
    const note = row.kind === 'obj' || row.kind === 'lst' ? '' : emitted.stderr.slice(plain.stderr.length).trimEnd();
    check(`download ${row.kind}: the note is the command line's`, row.note === note, `page: ${JSON.stringify(row.note)}\n cli: ${JSON.stringify(note)}`);
    if (row.disabled) {
      check(`download ${row.kind}: disabled only when the command line writes no ${row.file}`, expected === undefined);
      continue;
    }
    if (!fetch) {
      check(`download ${row.kind}: offered when the command line writes ${row.file}`, expected !== undefined);
      continue;
    }
    fs.rmSync(cdp.dir, { recursive: true, force: true });
    fs.mkdirSync(cdp.dir);
    // Chromium takes downloads that follow one another closely for a page's own, unasked-for
    // downloads, and holds them back.
    await new Promise((resolve) => setTimeout(resolve, 400));
    const done = cdp.nextDownload();
    await driver.page.click(`#downloads button[data-kind="${row.kind}"]`);
    const file = await done;
    const bytes = fs.readFileSync(path.join(cdp.dir, file));
    check(`download ${row.kind}: ${file} is the command line's, byte for byte`, file === row.file && expected !== undefined && bytes.equals(expected), `page ${file} (${bytes.length} bytes), cli ${row.file} (${expected?.length} bytes)`);
  }
}

async function main() {
  console.log(execFileSync(CHROMIUM, ['--version'], { encoding: 'utf8' }).trim());
  const { server, origin } = await serve();
  const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
  const args = ['--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, userDataDir: profile, protocolTimeout: STEP_TIMEOUT * 3 });
  const foreign = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 1000 });
    page.setDefaultTimeout(STEP_TIMEOUT);
    page.on('pageerror', (error) => check('the page raises no error', false, error.message));
    if (process.env.DEBUG) page.on('console', (message) => console.log(`console: ${message.text()}`));
    // Only the build's own files: any other request is reported (and fails, since the browser
    // resolves no host name but the server's address).
    const watch = (url) => {
      if (!(url.startsWith(`${origin}/`) || /^(data|blob|file):/.test(url))) foreign.push(url);
    };
    page.on('request', (request) => watch(request.url()));
    browser.on('targetcreated', async (target) => {
      if (target.type() !== 'worker') return;
      const session = await target.createCDPSession().catch(() => null);
      session?.on('Network.requestWillBeSent', (e) => watch(e.request.url));
      await session?.send('Network.enable').catch(() => null);
    });
    const downloads = { dir: path.join(scratch, 'downloads'), waiting: null };
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads.dir, eventsEnabled: true });
    const guids = new Map();
    cdp.on('Browser.downloadWillBegin', (e) => {
      if (process.env.DEBUG) console.log('begin', e);
      guids.set(e.guid, e.suggestedFilename);
    });
    cdp.on('Browser.downloadProgress', (e) => {
      if (process.env.DEBUG) console.log(e);
      if (e.state === 'completed' && downloads.waiting) downloads.waiting(guids.get(e.guid));
    });
    downloads.nextDownload = () =>
      new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('no download completed')), STEP_TIMEOUT);
        downloads.waiting = (file) => {
          clearTimeout(timer);
          downloads.waiting = null;
          resolve(file);
        };
      });

    // Opened as a file, the page says that it must be served, and how.
    await page.goto(`file://${path.join(webDir, 'index.html')}`);
    const note = await page.$eval('#served-note', (e) => (e.hidden ? '' : e.textContent));
    check('file://: the page says it must be served and how', /must be served/.test(note) && /make web-serve/.test(note), note);

    const driver = new PageDriver(page, origin);
    await driver.open();
    checkText('a new document starts with *T+', await driver.editorText(), '*T+\n');
    await checkAgainstCommandLine(driver, 'new document', 'program.asm', '*T+\n', {});

    // Typing, with Tab to the columns: errors, a warning and a timing per line.
    const typed = ['*T+', '\tORG\t#8000', 'START\tLD\tA,1\t; one', 'LOOP\tDEC\tA', '\tJR\tNZ,LOOP', '\tLD\tB,UNDEF', '\tFOO', '\tORG\t#8000', '\tNOP', '\tRET', ''].join('\n');
    await driver.andSettle(() => driver.type(typed));
    const expanded = typed.split('\n').map(expandTabs).join('\n');
    checkText('typing: Tab inserts blanks to the columns 15, 20 and 35', await driver.editorText(), expanded);
    await checkAgainstCommandLine(driver, 'typed program', 'program.asm', expanded, {});
    await checkDownloads(driver, downloads, 'program.asm', expanded, {});
    check('typing: the address follows the edit', (await page.evaluate(() => location.hash)).startsWith('#src='));

    // The cursor's line in the listing, a click on a diagnostic, its error text.
    const listing = await driver.text('#listing');
    await page.evaluate(() => window.brismorePage.goToLine(4));
    const marked = await page.evaluate(() => {
      const mark = document.getElementById('listing-cursor');
      const pre = document.getElementById('listing');
      return mark.hidden ? -1 : Math.round((mark.offsetTop - pre.offsetTop) / parseFloat(getComputedStyle(pre).lineHeight));
    });
    check('the cursor\'s line is highlighted in the listing', marked === listingLineOf(listing, expandTabs('LOOP\tDEC\tA')), `marked ${marked}`);
    const firstDiagnostic = await page.$eval('#diagnostics', (pre) => {
      const box = pre.getBoundingClientRect();
      return { x: box.left + 20, y: box.top + parseFloat(getComputedStyle(pre).lineHeight) / 2 };
    });
    await page.mouse.click(firstDiagnostic.x, firstDiagnostic.y);
    const help = await driver.text('#error-help');
    const cursorLine = await page.evaluate(() => window.brismorePage.cursorLine);
    check('a click on an error goes to its line and opens its text', cursorLine === 6 && help.startsWith('Error 6: The label has not been defined.'), `line ${cursorLine}, help ${help.slice(0, 80)}`);

    // Escape then Tab leaves the editor.
    await page.click('.cm-content');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    const focusInEditor = await page.evaluate(() => Boolean(document.activeElement.closest('.cm-editor')));
    check('Escape then Tab leaves the editor', !focusInEditor);

    // A usage error in an option: the command line's text beside it and as standard error.
    await driver.andSettle(() => driver.setOptions({ fill: '300' }));
    const usage = commandLine('program.asm', expanded, ['--fill', '300']);
    checkText('a bad --fill: the command line\'s text beside the field', await driver.text('#fill-error'), usage.stderr.trimEnd());
    checkText('a bad --fill: #diagnostics is standard error', await driver.text('#diagnostics'), usage.stderr);

    // A program without errors, every option set, every download.
    const options = { cpc: 'measured', m1: true, fill: '#FF', entry: 'START' };
    const program = ['*T+', '*A+', '\tORG\t#8000', 'START\tLD\tHL,DATA\t; the table', '\tLD\tB,4', 'LOOP\tLD\t(HL),B', '\tINC\tHL', '\tDJNZ\tLOOP', '\tRET', '\tORG\t#8010', 'DATA\tDEFB\t1', ''].join('\n');
    await driver.andSettle(async () => {
      await driver.type(program);
      await driver.setOptions(options);
    });
    const programText = program.split('\n').map(expandTabs).join('\n');
    await checkAgainstCommandLine(driver, 'options set', 'program.asm', programText, options);
    await checkDownloads(driver, downloads, 'program.asm', programText, options);

    // The link: source, name and options come back from the address alone.
    await driver.andSettle(async () => {
      await page.click('#name', { clickCount: 3 });
      await page.keyboard.type('table.z80');
    });
    const link = page.url();
    const fragment = new URL(link).hash;
    const pairs = Object.fromEntries(fragment.slice(1).split('&').map((p) => [p.slice(0, p.indexOf('=')), decodeURIComponent(p.slice(p.indexOf('=') + 1))]));
    check('link: the fragment holds the source as base64url without padding', Buffer.from(pairs.src, 'base64url').toString('utf8') === programText && !/[=+/]/.test(pairs.src), pairs.src);
    check('link: name and options as the command line writes them', pairs.name === 'table.z80' && pairs.cpc === 'measured' && pairs.m1 === '1' && pairs.fill === '#FF' && pairs.entry === 'START', fragment.replace(/src=[^&]*/, 'src=...'));
    const second = await browser.newPage();
    await second.setViewport({ width: 1400, height: 1000 });
    const again = new PageDriver(second, origin);
    await again.open(fragment);
    const restored = await second.evaluate(() => ({ cpc: document.getElementById('cpc-timing').value, m1: document.getElementById('m1-wait').checked, fill: document.getElementById('fill').value, entry: document.getElementById('entry').value, name: document.getElementById('name').value }));
    check('link: the page opened from it has the same source, name and options', (await again.editorText()) === programText && JSON.stringify(restored) === JSON.stringify({ ...options, name: 'table.z80' }), JSON.stringify(restored));
    await checkAgainstCommandLine(again, 'link', 'table.z80', programText, options);
    // The z80 snapshot would be written over this source: refused as the command line refuses it.
    await checkDownloads(again, downloads, 'table.z80', programText, options, { fetch: false });
    // CR LF in a link's source becomes LF; tabs are drawn at the stops.
    const withTabs = 'LOOP\tDJNZ\tLOOP\t; back\r\n';
    await again.open(`#src=${Buffer.from(withTabs).toString('base64url')}&name=tabs.asm`);
    checkText('link: CR LF becomes LF on load', await again.editorText(), 'LOOP\tDJNZ\tLOOP\t; back\n');
    const offsets = await second.evaluate(() => {
      const view = window.brismorePage.editor;
      const text = view.state.doc.line(1).text;
      const left = view.coordsAtPos(0).left;
      return ['DJNZ', 'LOOP\t;', ';'].map((word) => Math.round((view.coordsAtPos(text.indexOf(word, 1)).left - left) / view.defaultCharacterWidth));
    });
    check('tab characters are drawn at the columns 15, 20 and 35', JSON.stringify(offsets) === '[14,19,34]', JSON.stringify(offsets));
    await checkAgainstCommandLine(again, 'tabs', 'tabs.asm', 'LOOP\tDJNZ\tLOOP\t; back\n', {});
    await second.close();

    // A source too large for a link is said so; the address keeps its name and options.
    await driver.andSettle(() => page.evaluate(() => {
      const view = window.brismorePage.editor;
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: '; a comment line of the kind that fills a long source\n'.repeat(45000) } });
    }));
    const large = { message: await driver.text('#message'), hash: await page.evaluate(() => location.hash) };
    check('a source over 2 MB of address: said so, and the link keeps name and options only', /too large for a link/.test(large.message) && !large.hash.includes('src=') && large.hash.includes('name=table.z80'), JSON.stringify({ message: large.message, hash: large.hash.slice(0, 80) }));

    // A local file opened keeps its name (CR LF read as LF); the source saved back is the text.
    const local = path.join(scratch, 'LOCAL.ASM');
    fs.writeFileSync(local, 'START\tLD\tA,2\r\n\tRET\r\n');
    await driver.andSettle(async () => {
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
      await chooser.accept([local]);
    });
    check('open file: the name and the text with LF line ends', (await page.$eval('#name', (e) => e.value)) === 'LOCAL.ASM' && (await driver.editorText()) === 'START\tLD\tA,2\n\tRET\n');
    await checkAgainstCommandLine(driver, 'opened file', 'LOCAL.ASM', 'START\tLD\tA,2\n\tRET\n', options);
    fs.rmSync(downloads.dir, { recursive: true, force: true });
    fs.mkdirSync(downloads.dir);
    const saved = downloads.nextDownload();
    await page.click('#save');
    const savedFile = await saved;
    check('save source: LOCAL.ASM holds the text', savedFile === 'LOCAL.ASM' && fs.readFileSync(path.join(downloads.dir, savedFile), 'utf8') === 'START\tLD\tA,2\n\tRET\n', savedFile);

    // An example from the menu: its name, text and options.
    const examples = JSON.parse(fs.readFileSync(path.join(webDir, 'examples.json'), 'utf8'));
    const index = examples.findIndex((e) => e.name === 'msx_m1_wait.asm');
    await driver.andSettle(() => page.select('#examples', String(index)));
    const example = examples[index];
    check('example: the menu opens msx_m1_wait.asm with --m1-wait', (await page.$eval('#name', (e) => e.value)) === example.name && (await page.$eval('#m1-wait', (e) => e.checked)) && (await driver.editorText()) === example.text);
    await checkAgainstCommandLine(driver, 'example', example.name, example.text, { m1: true });
    // Every line but the control lines has its entry in the listing, a timing too wide for its
    // column with the line above.
    const exampleListing = (await driver.text('#listing')).split('\n');
    const entries = await page.evaluate(() => Array.from(window.brismorePage.result.listingLines));
    const unmatched = example.text.split('\n').filter((line, s) => !line.startsWith('*') && exampleListing[entries[2 * s + 1]]?.slice(18) !== expandTabs(line));
    check('example: every source line finds its listing entry', unmatched.length === 0, unmatched.join('\n'));
    const twoLines = example.text.split('\n').findIndex((line) => line.includes('JR   NZ,LOOP'));
    check('example: an entry on two lines is marked whole', entries[2 * twoLines] === entries[2 * twoLines + 1] - 1 && /^C008 /.test(exampleListing[entries[2 * twoLines]]), `${entries[2 * twoLines]}..${entries[2 * twoLines + 1]}`);
  } finally {
    check('nothing but the build\'s own files was requested', foreign.length === 0, foreign.join('\n'));
    await browser.close();
    server.kill();
  }
}

const watchdog = setTimeout(() => {
  console.log(`FAIL the browser test did not finish within ${WHOLE_TIMEOUT / 1000} s`);
  process.exit(1);
}, WHOLE_TIMEOUT);
main()
  .catch((error) => check('the browser test ran to its end', false, error.stack))
  .finally(() => {
    clearTimeout(watchdog);
    fs.rmSync(scratch, { recursive: true, force: true });
    console.log(`page: ${passed} passed, ${failed} failed`);
    process.exit(failed === 0 ? 0 : 1);
  });

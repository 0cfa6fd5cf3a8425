// The page: the editor, the options as the command line takes them, the listing beside the
// source, the diagnostics, the downloads, the examples, and the address that follows every edit.
import { EditorSelection } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { createEditor, setProblems } from './editor.js';
import { showErrorHelp } from './error_help.js';
import { LINK_LIMIT, readFragment, writeFragment } from './fragment.js';
import { TextPane } from './text_pane.js';

const NEW_DOCUMENT = '*T+\n';
const DEFAULT_NAME = 'program.asm';
const DEBOUNCE_MS = 100;
// The file name rule of the sources: anything, then a dot and three characters.
const NAME_RULE = /^[^/\\]+\.[^./\\]{3}$/;

const $ = (id) => document.getElementById(id);

// The page shows how to serve it until it knows that it was served: a browser starts no worker
// for a page opened as a file.
function served() {
  if (location.protocol === 'file:') return false;
  $('served-note').hidden = true;
  $('app').hidden = false;
  return true;
}

class Page {
  constructor() {
    this.listingPane = new TextPane($('listing-scroller'), $('listing'), $('listing-cursor'));
    this.diagnosticsPane = new TextPane($('diagnostics-scroller'), $('diagnostics'), $('diagnostics-selected'));
    this.worker = new Worker('worker.js');
    this.worker.onmessage = (event) => this.show(event.data);
    this.worker.onerror = (event) => this.fail(`The assembler could not be started: ${event.message ?? 'worker error'}`);
    this.requestId = 0;
    this.busy = false;
    this.pending = false;
    this.timer = 0;
    this.runs = 0;
    this.timings = [];
    this.result = null;
    this.cursorLine = 1;
    this.diagnosticLines = [];
    this.problems = new Map();
    this.selectedDiagnostic = -1;
    this.examples = [];

    const state = readFragment(location.hash);
    this.options = { cpc: state.options.cpc ?? 'rounded', m1: state.options.m1 === '1', fill: state.options.fill ?? '', entry: state.options.entry ?? '' };
    $('name').value = state.name ?? DEFAULT_NAME;
    if (state.unreadable) this.say('The link\'s source could not be read; a new document was opened.');
    this.editor = createEditor({
      parent: $('editor'),
      text: state.text ?? NEW_DOCUMENT,
      onChange: () => this.schedule(),
      onCursor: (line) => this.followCursor(line),
      extraKeys: [
        { key: 'F8', run: () => this.stepDiagnostic(1) },
        { key: 'Shift-F8', run: () => this.stepDiagnostic(-1) },
      ],
    });
    this.showOptions();
    this.wireControls();
    // A link pasted into the address of the page open changes only the fragment.
    window.addEventListener('hashchange', () => this.followLink());
    this.loadExamples();
    this.assembleNow();
  }

  // --- options and controls

  showOptions() {
    $('cpc-timing').value = this.options.cpc;
    $('m1-wait').checked = this.options.m1;
    $('fill').value = this.options.fill;
    $('entry').value = this.options.entry;
  }

  wireControls() {
    $('cpc-timing').addEventListener('change', (e) => this.setOption('cpc', e.target.value));
    $('m1-wait').addEventListener('change', (e) => this.setOption('m1', e.target.checked));
    $('fill').addEventListener('input', (e) => this.setOption('fill', e.target.value.trim()));
    $('entry').addEventListener('input', (e) => this.setOption('entry', e.target.value.trim()));
    $('name').addEventListener('input', () => this.schedule());
    $('examples').addEventListener('change', (e) => this.openExample(e.target.value));
    $('open').addEventListener('click', () => $('open-file').click());
    $('open-file').addEventListener('change', (e) => this.openFile(e.target.files[0]));
    $('save').addEventListener('click', () => this.download($('name').value, new TextEncoder().encode(this.text())));
    $('theme').addEventListener('click', () => this.toggleTheme());
    const listing = $('listing-scroller');
    listing.addEventListener('click', (e) => this.goToListingLine(this.listingPane.lineAt(e.clientY)));
    const diagnostics = $('diagnostics-scroller');
    diagnostics.addEventListener('click', (e) => this.selectDiagnostic(this.diagnosticsPane.lineAt(e.clientY), true));
    diagnostics.addEventListener('keydown', (e) => {
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        const step = e.key === 'ArrowDown' ? 1 : -1;
        this.selectDiagnostic(Math.max(0, Math.min(this.diagnosticLines.length - 1, this.selectedDiagnostic + step)), false);
      } else if (e.key === 'Enter' && this.selectedDiagnostic >= 0) {
        e.preventDefault();
        this.selectDiagnostic(this.selectedDiagnostic, true);
      }
    });
  }

  setOption(key, value) {
    this.options[key] = value;
    this.schedule();
  }

  text() {
    return this.editor.state.doc.toString();
  }

  // The options as command-line arguments: [option, value].
  arguments() {
    const args = [];
    if (this.options.cpc !== 'rounded') args.push(['--cpc-timing', this.options.cpc]);
    if (this.options.m1) args.push(['--m1-wait', '']);
    if (this.options.fill) args.push(['--fill', this.options.fill]);
    if (this.options.entry) args.push(['--entry', this.options.entry]);
    return args;
  }

  // --- assembling

  schedule() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = 0;
      this.assembleNow();
    }, DEBOUNCE_MS);
  }

  // Whether everything typed so far is assembled and shown (for tests and measurements).
  idle() {
    return this.timer === 0 && !this.busy && !this.pending;
  }

  assembleNow() {
    const started = performance.now();
    const name = $('name').value;
    const nameOk = NAME_RULE.test(name);
    $('name-error').textContent = nameOk ? '' : 'The name must end in a dot and three characters (program.asm).';
    $('name').setAttribute('aria-invalid', String(!nameOk));
    const text = this.text();
    if (nameOk && !this.busy) {
      this.busy = true;
      this.started = started;
      this.worker.postMessage({ id: ++this.requestId, name, text, options: this.arguments() });
    } else if (nameOk) {
      this.pending = true;
    }
    // While the worker assembles.
    this.followAddress(text);
  }

  show(result) {
    if (result.failure) return this.fail(`The assembler failed: ${result.failure}`);
    this.result = result;
    this.name = result.name;
    this.listingPane.setText(result.listing);
    this.diagnosticsPane.setText(result.standardError);
    this.showProblems(result.standardError);
    this.showOptionErrors(result.optionErrors);
    $('summary').textContent = result.summary;
    $('status').textContent = ['Assembled', 'Assembled with errors', 'Stopped'][result.status] ?? '';
    this.showDownloads(result.outputs, result.formats);
    this.followCursor(this.cursorLine);
    this.runs += 1;
    document.body.dataset.runs = String(this.runs);
    const started = this.started;
    requestAnimationFrame(() =>
      setTimeout(() => {
        this.timings.push({ started, painted: performance.now(), lines: this.editor.state.doc.lines });
        document.body.dataset.painted = String(this.timings.length);
      }),
    );
    this.busy = false;
    if (this.pending) {
      this.pending = false;
      this.assembleNow();
    }
  }

  fail(message) {
    this.busy = false;
    this.pending = false;
    $('status').textContent = message;
    this.runs += 1;
    document.body.dataset.runs = String(this.runs);
  }

  say(message) {
    $('message').textContent = message;
  }

  showOptionErrors(errors) {
    $('fill-error').textContent = errors['--fill'] ?? '';
    $('entry-error').textContent = errors['--entry'] ?? '';
    $('fill').setAttribute('aria-invalid', String(Boolean(errors['--fill'])));
    $('entry').setAttribute('aria-invalid', String(Boolean(errors['--entry'])));
  }

  // The diagnostics' lines in the editor: NAME:LINE: error N: TEXT or NAME:LINE: warning: TEXT.
  showProblems(standardError) {
    const lines = standardError === '' ? [] : standardError.replace(/\n$/, '').split('\n');
    const prefix = `${this.name}:`;
    this.diagnosticLines = lines.map((text) => {
      const rest = text.startsWith(prefix) ? text.slice(prefix.length) : '';
      const match = /^(\d+): (?:(?:fatal )?error (\d+)|warning):/.exec(rest);
      return { line: match ? Number(match[1]) : 0, code: match && match[2] ? Number(match[2]) : 0, warning: Boolean(match && !match[2]), text };
    });
    const problems = new Map();
    for (const d of this.diagnosticLines) if (d.line && problems.get(d.line) !== 'error') problems.set(d.line, d.warning ? 'warning' : 'error');
    // Most edits of a program without problems leave none: nothing to redraw then.
    if (problems.size > 0 || this.problems.size > 0) this.editor.dispatch({ effects: setProblems.of(problems) });
    this.problems = problems;
    this.selectedDiagnostic = -1;
    $('error-help').replaceChildren();
    $('diagnostics-count').textContent = lines.length ? `(${lines.length})` : '';
  }

  selectDiagnostic(index, go) {
    if (index < 0 || index >= this.diagnosticLines.length) return;
    this.selectedDiagnostic = index;
    this.diagnosticsPane.mark(index, index, true);
    const d = this.diagnosticLines[index];
    if (!showErrorHelp($('error-help'), d.code)) $('error-help').replaceChildren();
    if (go && d.line) this.goToLine(d.line);
  }

  stepDiagnostic(step) {
    const lines = [...this.problems.keys()].sort((a, b) => a - b);
    if (lines.length === 0) return true;
    const current = this.cursorLine;
    const target = step > 0 ? lines.find((l) => l > current) ?? lines[0] : [...lines].reverse().find((l) => l < current) ?? lines.at(-1);
    this.goToLine(target);
    const index = this.diagnosticLines.findIndex((d) => d.line === target);
    if (index >= 0) this.selectDiagnostic(index, false);
    return true;
  }

  goToLine(number) {
    const doc = this.editor.state.doc;
    const line = doc.line(Math.min(Math.max(1, number), doc.lines));
    this.editor.dispatch({ selection: EditorSelection.cursor(line.from), effects: EditorView.scrollIntoView(line.from, { y: 'center' }) });
    this.editor.focus();
  }

  goToListingLine(listingLine) {
    const map = this.result?.listingLines;
    if (!map || listingLine < 0) return;
    for (let s = 0; s < map.length / 2; s++) if (map[2 * s] <= listingLine && listingLine <= map[2 * s + 1]) return this.goToLine(s + 1);
  }

  // The cursor's line in the listing too.
  followCursor(line) {
    this.cursorLine = line;
    const map = this.result?.listingLines;
    if (!map || 2 * line > map.length) return this.listingPane.mark(-1, -1);
    this.listingPane.mark(map[2 * (line - 1)], map[2 * (line - 1) + 1], true);
  }

  // --- downloads

  // One row a file: rebuilt only when the files change, so that a run while a button has the
  // focus leaves it there; the bytes a button hands out are always the last run's.
  showDownloads(outputs) {
    this.outputs = outputs;
    const list = $('downloads');
    const signature = outputs.map((o) => `${o.kind} ${o.name}`).join('\n');
    if (signature !== this.downloadsSignature) {
      this.downloadsSignature = signature;
      list.replaceChildren(
        ...outputs.map((output, i) => {
          const row = document.createElement('li');
          const button = document.createElement('button');
          button.type = 'button';
          button.dataset.kind = output.kind;
          button.textContent = output.kind === 'obj' ? 'object file' : output.kind === 'lst' ? 'listing' : output.kind;
          button.addEventListener('click', () => {
            const current = this.outputs[i];
            if (current.bytes) this.download(current.name, new Uint8Array(current.bytes));
          });
          const name = document.createElement('span');
          name.className = 'file-name';
          name.textContent = output.name;
          const note = document.createElement('span');
          row.append(button, name, note);
          return row;
        }),
      );
    }
    outputs.forEach((output, i) => {
      const [button, , note] = list.children[i].children;
      button.disabled = !output.bytes;
      note.className = output.bytes ? 'note' : 'note refusal';
      note.textContent = output.note.trimEnd();
      note.hidden = !output.note;
    });
  }

  download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // --- documents

  replaceDocument(text, name, options) {
    $('name').value = name;
    if (options) {
      this.options = { cpc: options.cpc ?? 'rounded', m1: options.m1 === '1', fill: options.fill ?? '', entry: options.entry ?? '' };
      this.showOptions();
    }
    this.editor.dispatch({ changes: { from: 0, to: this.editor.state.doc.length, insert: text }, selection: EditorSelection.cursor(0) });
    this.schedule();
  }

  async loadExamples() {
    try {
      const response = await fetch('examples.json');
      this.examples = await response.json();
    } catch {
      return;
    }
    const menu = $('examples');
    for (const [i, example] of this.examples.entries()) {
      const option = document.createElement('option');
      option.value = String(i);
      const flags = [example.options.cpc === 'measured' ? 'CPC measured' : '', example.options.m1 ? 'MSX M1 wait' : ''].filter(Boolean);
      option.textContent = flags.length ? `${example.name} (${flags.join(', ')})` : example.name;
      menu.append(option);
    }
  }

  openExample(value) {
    const example = this.examples[Number(value)];
    $('examples').value = '';
    if (example) this.replaceDocument(example.text, example.name, example.options);
  }

  async openFile(file) {
    if (!file) return;
    const text = new TextDecoder().decode(await file.arrayBuffer()).replace(/\r\n/g, '\n');
    $('open-file').value = '';
    this.replaceDocument(text, file.name, null);
  }

  // --- the address

  followLink() {
    if (location.hash === this.fragment) return;
    const state = readFragment(location.hash);
    this.say(state.unreadable ? 'The link\'s source could not be read; a new document was opened.' : '');
    this.replaceDocument(state.text ?? NEW_DOCUMENT, state.name ?? DEFAULT_NAME, state.options);
  }

  followAddress(text) {
    const state = { text, name: $('name').value, options: this.options };
    const base = location.href.replace(/#.*$/, '');
    // Base64 makes four characters of every three bytes, and a character is at least a byte: a
    // longer text is not encoded at all.
    const tooLarge = base.length + (state.text.length * 4) / 3 > LINK_LIMIT;
    let fragment = tooLarge ? '' : writeFragment(state);
    if (tooLarge || base.length + fragment.length > LINK_LIMIT) {
      fragment = writeFragment({ ...state, text: undefined });
      this.say('This source is too large for a link (over 2 MB of address): the address keeps only its name and options.');
    } else if ($('message').textContent.startsWith('This source is too large')) {
      this.say('');
    }
    this.fragment = fragment;
    if (fragment !== location.hash) history.replaceState(null, '', fragment);
  }

  toggleTheme() {
    const dark = document.documentElement.dataset.theme !== 'dark';
    document.documentElement.dataset.theme = dark ? 'dark' : 'light';
    $('theme').setAttribute('aria-pressed', String(dark));
    try {
      localStorage.setItem('brismore-theme', dark ? 'dark' : 'light');
    } catch {
      // Storage may be refused; the choice then lasts for this page only.
    }
  }
}

function startTheme() {
  let theme = null;
  try {
    theme = localStorage.getItem('brismore-theme');
  } catch {
    theme = null;
  }
  theme ??= matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
  document.documentElement.dataset.theme = theme;
  $('theme').setAttribute('aria-pressed', String(theme === 'dark'));
}

startTheme();
if (served()) window.brismorePage = new Page();

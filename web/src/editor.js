// The source editor: CodeMirror with the source language's columns. Tab moves to the next field
// column with blanks, tab characters are drawn at the assembler's stops, faint guides mark the
// field columns, the words are highlighted from the hand-kept lists, and each line with an error
// or warning is marked.
import { EditorSelection, EditorState, RangeSetBuilder, StateEffect, StateField } from '@codemirror/state';
import { EditorView, Decoration, ViewPlugin, WidgetType, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter, drawSelection } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, insertNewline } from '@codemirror/commands';
import { columnsOf, tabEnd } from './columns.js';
import { DIRECTIVES, FILE_COMMANDS, HEADING_COMMANDS, MNEMONICS, PLAIN_COMMANDS, SIGNED_COMMANDS } from './words.js';

const mnemonics = new Set(MNEMONICS);
const directives = new Set(DIRECTIVES);
const signedCommand = new RegExp(`^\\*[${SIGNED_COMMANDS.join('')}][+-]`);
const plainCommand = new RegExp(`^\\*[${PLAIN_COMMANDS.join('')}]`);
const headingCommand = new RegExp(`^\\*[${HEADING_COMMANDS.join('')}](?=[ \\t]|$)`);
const fileCommand = new RegExp(`^\\*[${FILE_COMMANDS.join('')}](?=[ \\t]|$)`);

const isBlank = (c) => c === ' ' || c === '\t';

// Where the operand that begins at `start` ends: at the first blank, outside the strings of an
// extended source ("TEXT" or 'TEXT', a doubled quote inside), which open only where a term may
// begin (so AF' stays a word). A strict operand holds no quote there, so it ends as it did.
function operandEnd(text, start) {
  let i = start;
  let termMayBegin = true;
  while (i < text.length && !isBlank(text[i])) {
    const c = text[i];
    if ((c === '"' || c === "'") && termMayBegin) {
      for (i++; i < text.length; i++) {
        if (text[i] !== c) continue;
        if (text[i + 1] === c) i++;
        else break;
      }
      i = Math.min(i + 1, text.length);
      termMayBegin = false;
      continue;
    }
    termMayBegin = '(,+-*/~&|^<>'.includes(c);
    i++;
  }
  return i;
}

// The highlighted pieces of one line: [from, to, class], positions in the line's text.
export function tokenize(text) {
  const tokens = [];
  if (text.startsWith('*')) {
    const command = signedCommand.exec(text) ?? headingCommand.exec(text) ?? fileCommand.exec(text) ?? plainCommand.exec(text);
    if (!command) return [[0, text.length, 'tok-error']];
    tokens.push([0, command[0].length, 'tok-control']);
    const textFollows = headingCommand.test(text) || fileCommand.test(text);
    if (command[0].length < text.length) tokens.push([command[0].length, text.length, textFollows ? 'tok-heading' : 'tok-error']);
    return tokens;
  }
  const columns = columnsOf(text);
  let i = 0;
  // A run of characters up to a blank.
  const word = () => {
    const start = i;
    while (i < text.length && !isBlank(text[i])) i++;
    return [start, i];
  };
  const skipBlanks = () => {
    while (i < text.length && isBlank(text[i])) i++;
  };
  const comment = () => {
    if (i < text.length && text[i] === ';') {
      tokens.push([i, text.length, 'tok-comment']);
      i = text.length;
      return true;
    }
    return false;
  };
  if (comment()) return tokens;
  if (i < text.length && !isBlank(text[i])) {
    const [from, to] = word();
    // A label begins with a letter; an extended source's local label with a dot.
    tokens.push([from, to, /^[A-Za-z.]/.test(text[from]) ? 'tok-label' : 'tok-error']);
  }
  skipBlanks();
  if (comment() || i >= text.length) return tokens;
  const [from, to] = word();
  const name = text.slice(from, to);
  const field = columns[from] === 14 ? (mnemonics.has(name) ? 'tok-mnemonic' : directives.has(name) ? 'tok-directive' : 'tok-error') : 'tok-error';
  tokens.push([from, to, field]);
  skipBlanks();
  if (comment() || i >= text.length) return tokens;
  if (columns[i] === 19) {
    const start = i;
    i = operandEnd(text, i);
    const operand = text.slice(start, i);
    for (const match of operand.matchAll(/#[0-9A-Fa-f]+|0[xX][0-9A-Fa-f]+|%[01]+|(?<![A-Za-z0-9_$[\\\]^`.])\d+(?![A-Za-z0-9_$[\\\]^`])/g))
      tokens.push([start + match.index, start + match.index + match[0].length, 'tok-number']);
    skipBlanks();
  }
  if (!comment() && i < text.length) tokens.push([i, text.length, 'tok-error']);
  return tokens;
}

const marks = new Map();
const markOf = (name) => {
  if (!marks.has(name)) marks.set(name, Decoration.mark({ class: name }));
  return marks.get(name);
};

// Decorations of the lines in view only (a document may have 100,000 lines), made again when
// the text or the view changes; decorate(builder, line) adds a line's ranges in order.
function visibleLineDecorations(decorate) {
  return ViewPlugin.fromClass(
    class {
      constructor(view) {
        this.decorations = this.build(view);
      }
      update(update) {
        if (update.docChanged || update.viewportChanged) this.decorations = this.build(update.view);
      }
      build(view) {
        const builder = new RangeSetBuilder();
        for (const { from, to } of view.visibleRanges) {
          for (let pos = from; pos <= to; ) {
            const line = view.state.doc.lineAt(pos);
            decorate(builder, line);
            pos = line.to + 1;
          }
        }
        return builder.finish();
      }
    },
    { decorations: (plugin) => plugin.decorations },
  );
}

const highlighter = visibleLineDecorations((builder, line) => {
  for (const [start, end, name] of tokenize(line.text).sort((a, b) => a[0] - b[0]))
    if (end > start) builder.add(line.from + start, line.from + end, markOf(name));
});

// A tab character, as wide as the blanks the assembler expands it to.
class TabWidget extends WidgetType {
  constructor(width) {
    super();
    this.width = width;
  }
  eq(other) {
    return other.width === this.width;
  }
  toDOM() {
    const span = document.createElement('span');
    span.className = 'cm-tab-stop';
    span.textContent = ' '.repeat(this.width);
    return span;
  }
}

const tabDrawer = visibleLineDecorations((builder, line) => {
  if (!line.text.includes('\t')) return;
  const columns = columnsOf(line.text);
  for (let i = 0; i < line.text.length; i++)
    if (line.text.charCodeAt(i) === 9)
      builder.add(line.from + i, line.from + i + 1, Decoration.replace({ widget: new TabWidget(columns[i + 1] - columns[i]) }));
});

// Tab: blanks up to the next field column, for each selection.
function insertBlanksToNextStop(view) {
  const changes = view.state.changeByRange((range) => {
    const line = view.state.doc.lineAt(range.from);
    const column = columnsOf(line.text.slice(0, range.from - line.from)).at(-1);
    const blanks = ' '.repeat(tabEnd(column) - column);
    return { changes: { from: range.from, to: range.to, insert: blanks }, range: EditorSelection.cursor(range.from + blanks.length) };
  });
  view.dispatch(changes, { scrollIntoView: true, userEvent: 'input' });
  return true;
}

// The lines with errors and warnings: a map from line number (from 1) to 'error' or 'warning'.
export const setProblems = StateEffect.define();
const problemField = StateField.define({
  create: () => new Map(),
  update(value, transaction) {
    for (const effect of transaction.effects) if (effect.is(setProblems)) return effect.value;
    return value;
  },
});
const problemLines = { error: Decoration.line({ class: 'cm-problem-error' }), warning: Decoration.line({ class: 'cm-problem-warning' }) };
const problemMarker = ViewPlugin.fromClass(
  class {
    constructor(view) {
      this.decorations = this.build(view);
    }
    update(update) {
      if (update.docChanged || update.viewportChanged || update.startState.field(problemField) !== update.state.field(problemField))
        this.decorations = this.build(update.view);
    }
    build(view) {
      const problems = view.state.field(problemField);
      const builder = new RangeSetBuilder();
      if (problems.size === 0) return builder.finish();
      for (const { from, to } of view.visibleRanges) {
        for (let pos = from; pos <= to; ) {
          const line = view.state.doc.lineAt(pos);
          const kind = problems.get(line.number);
          if (kind) builder.add(line.from, line.from, problemLines[kind]);
          pos = line.to + 1;
        }
      }
      return builder.finish();
    }
  },
  { decorations: (plugin) => plugin.decorations },
);

export function createEditor({ parent, text, onChange, onCursor, extraKeys }) {
  return new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        lineNumbers(),
        highlightActiveLineGutter(),
        highlightActiveLine(),
        drawSelection(),
        history(),
        problemField,
        highlighter,
        tabDrawer,
        problemMarker,
        // Enter starts the next line in column 1: every field has its own column, so no indentation
        // carries over.
        keymap.of([{ key: 'Tab', run: insertBlanksToNextStop }, { key: 'Enter', run: insertNewline }, ...extraKeys, ...historyKeymap, ...defaultKeymap]),
        EditorView.contentAttributes.of({ 'aria-label': 'Source', spellcheck: 'false', autocapitalize: 'off', autocorrect: 'off' }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onChange();
          if (update.selectionSet || update.docChanged) onCursor(update.state.doc.lineAt(update.state.selection.main.head).number);
        }),
      ],
    }),
  });
}

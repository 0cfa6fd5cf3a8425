// The source language's columns: where a tab takes the text, and how a line splits into fields.

// The column (counted from 0) after a tab that stands at `column`: the stops are columns 15, 20
// and 35 (counted from 1), and beyond them a tab advances one column, as the assembler expands it.
export function tabEnd(column) {
  if (column <= 13) return 14;
  if (column <= 18) return 19;
  if (column <= 33) return 34;
  return column + 1;
}

// The column of every position of `text` (one more entry than characters).
export function columnsOf(text) {
  const columns = new Array(text.length + 1);
  let column = 0;
  for (let i = 0; i < text.length; i++) {
    columns[i] = column;
    column = text.charCodeAt(i) === 9 ? tabEnd(column) : column + 1;
  }
  columns[text.length] = column;
  return columns;
}

// A line with its tabs expanded, as the listing shows it.
export function expandTabs(text) {
  if (text.indexOf('\t') < 0) return text;
  let out = '';
  for (const c of text) out += c === '\t' ? ' '.repeat(tabEnd(out.length) - out.length) : c;
  return out;
}

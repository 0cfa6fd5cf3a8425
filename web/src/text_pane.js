// A pane of many fixed-height lines: the listing or standard error. The element's text is the
// whole text; it is painted in chunks that the browser lays out only when they come into view
// (content-visibility: auto), and one line can be highlighted by an overlay, so 100,000 lines
// cost no more than a screenful once set.
const CHUNK_LINES = 256;

export class TextPane {
  // `scroller` scrolls; `pre` holds the text; `highlight` is the overlay.
  constructor(scroller, pre, highlight) {
    this.scroller = scroller;
    this.pre = pre;
    this.highlight = highlight;
    this.lineCount = 0;
    this.text = null;
  }

  lineHeight() {
    return parseFloat(getComputedStyle(this.pre).lineHeight);
  }

  setText(text) {
    if (text === this.text) return;
    this.text = text;
    const lines = text === '' ? [] : text.split('\n');
    if (text.endsWith('\n')) lines.pop();
    this.lineCount = lines.length;
    const height = this.lineHeight();
    const fragment = document.createDocumentFragment();
    for (let i = 0; i < lines.length; i += CHUNK_LINES) {
      const chunk = document.createElement('div');
      chunk.className = 'chunk';
      const part = lines.slice(i, i + CHUNK_LINES);
      chunk.style.containIntrinsicSize = `auto ${part.length * height}px`;
      // The last chunk keeps the text's own end: a line feed only where the text has one.
      const last = i + CHUNK_LINES >= lines.length;
      chunk.textContent = part.join('\n') + (last && !text.endsWith('\n') ? '' : '\n');
      fragment.append(chunk);
    }
    this.pre.replaceChildren(fragment);
    this.mark(-1, -1);
  }

  // Highlights lines first..last (from 0), none for -1, and scrolls them into view if asked.
  mark(first, last, scroll = false) {
    if (first < 0 || first >= this.lineCount) {
      this.highlight.hidden = true;
      return;
    }
    const height = this.lineHeight();
    const top = this.pre.offsetTop + first * height;
    this.highlight.hidden = false;
    this.highlight.style.top = `${top}px`;
    this.highlight.style.height = `${(last - first + 1) * height}px`;
    if (scroll) {
      const view = this.scroller;
      if (top < view.scrollTop || top + height > view.scrollTop + view.clientHeight)
        view.scrollTop = Math.max(0, top - view.clientHeight / 3);
    }
  }

  // The line (from 0) at a point of the pane, or -1.
  lineAt(clientY) {
    const box = this.pre.getBoundingClientRect();
    const line = Math.floor((clientY - box.top) / this.lineHeight());
    return line >= 0 && line < this.lineCount ? line : -1;
  }
}

// The error texts of docs/errors.md, bundled with the page: each "### N Title" section by number.
import errorsMarkdown from '../../docs/errors.md';

let sections = null;

function readSections() {
  const found = new Map();
  let current = null;
  for (const line of errorsMarkdown.split('\n')) {
    const heading = /^### (\d+) (.*)$/.exec(line);
    if (heading) {
      current = { title: heading[2], lines: [] };
      found.set(Number(heading[1]), current);
    } else if (/^#/.test(line)) {
      current = null;
    } else if (current) {
      current.lines.push(line);
    }
  }
  return found;
}

// Fills `element` with error `code`'s number, title and explanation: paragraphs, and the code
// examples as preformatted text. Returns false when the catalogue has no such error.
export function showErrorHelp(element, code) {
  sections ??= readSections();
  const section = sections.get(code);
  element.replaceChildren();
  if (!section) return false;
  const title = document.createElement('h3');
  title.textContent = `Error ${code}: ${section.title}`;
  element.append(title);
  const blocks = section.lines.join('\n').trim().split(/\n```\n?/);
  blocks.forEach((block, i) => {
    if (i % 2 === 1) {
      const pre = document.createElement('pre');
      pre.textContent = block.replace(/\n$/, '');
      element.append(pre);
      return;
    }
    for (const paragraph of block.split(/\n\s*\n/)) {
      if (!paragraph.trim()) continue;
      const p = document.createElement('p');
      p.textContent = paragraph.replace(/\s*\n\s*/g, ' ').trim();
      element.append(p);
    }
  });
  return true;
}

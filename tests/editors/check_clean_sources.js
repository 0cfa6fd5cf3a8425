// Sources that brismore assembles without an error, tokenized with the TextMate grammar: no
// token may be marked invalid. The assembler is the judge of what is valid, in the strict
// language and in the extended one (a source that opts in), so the grammar's error marks are
// checked against it and not against themselves.
// Usage: node check_clean_sources.js BRISMORE GRAMMAR SOURCE...
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const vsctm = require('vscode-textmate');
const loadGrammar = require('./load_grammar');

const [brismore, grammarPath, ...sources] = process.argv.slice(2);


// The assembler's verdict: a fault when it reports an error (its exit status is not 0).
function assemblyFaults(source) {
  const output = fs.mkdtempSync(path.join(os.tmpdir(), 'brismore-clean-'));
  try {
    execFileSync(brismore, ['-q', '-o', output, source], { encoding: 'utf8', stdio: 'pipe' });
    return [];
  } catch (failure) {
    return [`${source}: brismore reports errors: ${failure.stdout}${failure.stderr}`];
  } finally {
    fs.rmSync(output, { recursive: true, force: true });
  }
}

function grammarFaults(grammar, source) {
  const faults = [];
  let state = vsctm.INITIAL;
  fs.readFileSync(source, 'utf8').split(/\r?\n/).forEach((line, index) => {
    const result = grammar.tokenizeLine(line, state);
    for (const token of result.tokens) {
      const scopes = token.scopes.join(' ');
      if (scopes.includes('invalid'))
        faults.push(`${source}:${index + 1}: "${line.slice(token.startIndex, token.endIndex)}" is ${scopes}`);
    }
    state = result.ruleStack;
  });
  return faults;
}

loadGrammar(grammarPath).then((grammar) => {
  const faults = sources.flatMap((source) => [...assemblyFaults(source), ...grammarFaults(grammar, source)]);
  faults.forEach((fault) => console.log(fault));
  console.log(`${sources.length} sources, ${faults.length} faults`);
  process.exit(faults.length === 0 && sources.length > 0 ? 0 : 1);
});

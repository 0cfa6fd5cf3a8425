// Tokenizes every instruction form that `brismore --instructions` lists, written as a source
// line with the mnemonic in column 15 and the operand in column 20, with the TextMate grammar:
// the mnemonic must be marked as one, no token may be marked invalid, and every name in the
// operand must be a register, a condition or an operation, never a label.
// Usage: node check_instruction_forms.js BRISMORE GRAMMAR
'use strict';
const { execFileSync } = require('child_process');
const vsctm = require('vscode-textmate');
const loadGrammar = require('./load_grammar');

const [brismore, grammarPath] = process.argv.slice(2);

// Value positions of the listing, filled with expressions the way a person writes them.
function sourceOperand(pattern) {
  return pattern.replace('%%', '+5').replace('&&&&', '#1234').replace('&&', '#12').replace('^^', '$+2');
}


function faultsOf(grammar, mnemonic, operand) {
  const line = `${' '.repeat(14)}${mnemonic.padEnd(5)}${operand}`;
  const faults = [];
  for (const token of grammar.tokenizeLine(line, vsctm.INITIAL).tokens) {
    const text = line.slice(token.startIndex, token.endIndex);
    const scopes = token.scopes.join(' ');
    if (scopes.includes('invalid')) faults.push(`"${text}" is marked invalid`);
    if (token.startIndex === 14 && !scopes.includes('keyword.other.mnemonic')) faults.push(`mnemonic is ${scopes}`);
    if (/[A-Za-z]/.test(text) && scopes.includes('variable.other.label')) faults.push(`"${text}" is taken for a label`);
  }
  return faults.length ? `${line.trim()}: ${faults.join('; ')}` : null;
}

loadGrammar(grammarPath).then((grammar) => {
  const forms = execFileSync(brismore, ['--instructions'], { encoding: 'utf8' }).trimEnd().split('\n');
  const failures = forms
    .map((form) => form.split('\t'))
    .map(([mnemonic, pattern]) => faultsOf(grammar, mnemonic, sourceOperand(pattern)))
    .filter((failure) => failure !== null);
  failures.forEach((failure) => console.log(failure));
  console.log(`${forms.length} instruction forms, ${failures.length} with faults`);
  process.exit(failures.length === 0 && forms.length > 0 ? 0 : 1);
});

// Loads the TextMate grammar at a path with the Oniguruma engine that VS Code uses.
'use strict';
const fs = require('fs');
const vsctm = require('vscode-textmate');
const onig = require('vscode-oniguruma');

module.exports = async function loadGrammar(grammarPath) {
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm')).buffer;
  const registry = new vsctm.Registry({
    onigLib: onig.loadWASM(wasm).then(() => ({
      createOnigScanner: (patterns) => new onig.OnigScanner(patterns),
      createOnigString: (text) => new onig.OnigString(text),
    })),
    loadGrammar: async () => vsctm.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath),
  });
  return registry.loadGrammar('source.brismore');
};

// Runs brismore on a source with errors on known lines and reads its standard error with the
// VS Code problem matcher that editors/vscode/package.json contributes, as VS Code would (a
// JavaScript regular expression and the group numbers beside it). Also checks that the
// example build task names that matcher.
// Usage: node check_problem_matcher.js BRISMORE EXTENSION_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');
const { spawnSync } = require('child_process');

const [brismore, extensionDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
const manifest = JSON.parse(fs.readFileSync(path.join(extensionDir, 'package.json'), 'utf8'));
const matcher = manifest.contributes.problemMatchers.find((m) => m.name === 'brismore');
const pattern = matcher.pattern;
const regexp = new RegExp(pattern.regexp);

function problemOf(line) {
  const m = regexp.exec(line);
  if (!m) return null;
  return { file: m[pattern.file], line: Number(m[pattern.line]), severity: m[pattern.severity],
           code: m[pattern.code], message: m[pattern.message] };
}

// The source, one line per row, and the diagnostics each line must give.
const lines = [
  ['; errors on known lines', []],
  ['START         LD   A,UNDEF', [['6', 'The label has not been defined.']]],
  ['              FOO  1', [['20', 'Unrecognised mnemonic or directive.'], ['5', 'Line contains an illegal character.']]],
  ['              DEFB 300', [['10', 'An expression that should evaluate to between -#80 and #FF does not.']]],
  ['              LD   A,B', []],
  ['START         NOP', [['4', 'Label defined more than once.']]],
];

function expectedProblems(file) {
  return lines.flatMap(([, problems], index) =>
    problems.map(([code, message]) => ({ file, line: index + 1, severity: 'error', code, message })));
}

function assemble(source, cwd) {
  const run = spawnSync(brismore, ['--quiet', source], { cwd, encoding: 'utf8' });
  if (run.error) throw run.error;
  return run.stderr.split('\n').filter((line) => line !== '');
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brismore-matcher-'));
try {
  // A directory name with a blank and a colon: the file group must still be the whole path.
  const sourceDir = path.join(dir, 'my sources: z80');
  fs.mkdirSync(sourceDir);
  const source = path.join(sourceDir, 'prog.asm');
  fs.writeFileSync(source, lines.map(([text]) => `${text}\n`).join(''));

  const cases = [
    ['relative path', path.join('my sources: z80', 'prog.asm'), dir],
    ['absolute path', source, '/'],
  ];
  for (const [name, given, cwd] of cases) {
    assert.deepStrictEqual(assemble(given, cwd).map(problemOf), expectedProblems(given), name);
  }

  // A fatal error that names no line must not become a problem.
  const fatal = assemble(path.join(dir, 'missing.asm'), dir);
  assert.ok(fatal.length === 1 && fatal[0].startsWith('brismore: '), `fatal error: ${fatal}`);
  assert.strictEqual(problemOf(fatal[0]), null, 'a fatal error without a line is no problem');

  // The fatal error of a line (a carriage return without a line feed) is a problem on that line.
  fs.writeFileSync(path.join(sourceDir, 'cr.asm'), '              NOP\r\n              NOP\r              NOP\r\n');
  const given = path.join('my sources: z80', 'cr.asm');
  assert.deepStrictEqual(assemble(given, dir).map(problemOf), [
    { file: given, line: 2, severity: 'error', code: '29',
      message: 'Carriage return not followed by line feed in source file' },
  ]);

  // Warnings have no number.
  assert.deepStrictEqual(problemOf('prog.asm:7: warning: Text of a warning.'),
    { file: 'prog.asm', line: 7, severity: 'warning', code: undefined, message: 'Text of a warning.' });

  const tasks = JSON.parse(fs.readFileSync(path.join(extensionDir, 'examples', 'tasks.json'), 'utf8'));
  for (const task of tasks.tasks) assert.strictEqual(task.problemMatcher, `$${matcher.name}`, task.label);
  console.log('the problem matcher reads every diagnostic');
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}

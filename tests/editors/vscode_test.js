// Checks velto's VS Code extension with the engine VS Code itself uses
// (vscode-textmate on vscode-oniguruma): the scopes of the shared highlighting
// cases and of the examples, the problem matcher's pattern on velto-check's
// lines, and the manifest's wiring.
//
// usage: node vscode_test.js NODE_PREFIX EXTENSION_DIR CASES_JSON EXAMPLES_DIR
// NODE_PREFIX holds node_modules with the two engine packages (npm ci of
// tests/editors/package.json).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { createRequire } = require('node:module');
const test = require('node:test');

const [prefix, extension, casesFile, examples] = process.argv.slice(2).map((p) => path.resolve(p));
const load = createRequire(path.join(prefix, 'package.json'));
const textmate = load('vscode-textmate');
const oniguruma = load('vscode-oniguruma');

const manifest = JSON.parse(fs.readFileSync(path.join(extension, 'package.json'), 'utf8'));

// What each role of the shared cases is in TextMate scopes.
const ROLES = {
  comment: 'comment.line.number-sign',
  keyword: 'keyword.control',
  function: 'support.function',
  name: 'variable.other',
  float: 'constant.numeric.float',
  integer: 'constant.numeric.integer',
  string: 'string.quoted.double',
  error: 'invalid.illegal',
};

function roleOf(scopes) {
  const found = Object.entries(ROLES).filter(([, scope]) => scopes.some((s) => s.startsWith(scope + '.')));
  return found.length ? found.map(([role]) => role).join('+') : 'none';
}

async function loadGrammar() {
  const wasm = fs.readFileSync(path.join(path.dirname(load.resolve('vscode-oniguruma')), 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const [contributed] = manifest.contributes.grammars;
  const grammarPath = path.join(extension, contributed.path);
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) =>
      scopeName === contributed.scopeName
        ? textmate.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath)
        : null,
  });
  return registry.loadGrammar(contributed.scopeName);
}

// The role of every UTF-16 unit of a line, the line tokenized after `stack`.
function tokenize(grammar, line, stack = textmate.INITIAL) {
  const result = grammar.tokenizeLine(line, stack);
  const roles = new Array(line.length).fill('none');
  for (const token of result.tokens) {
    for (let i = token.startIndex; i < Math.min(token.endIndex, line.length); i++) roles[i] = roleOf(token.scopes);
  }
  return { roles, stack: result.ruleStack };
}

const grammarPromise = loadGrammar();

test('the shared highlighting cases get their scopes', async () => {
  const grammar = await grammarPromise;
  const { cases } = JSON.parse(fs.readFileSync(casesFile, 'utf8'));
  const wrong = [];
  for (const { line, pieces, skip = [] } of cases) {
    if (skip.includes('vscode')) continue;
    const { roles } = tokenize(grammar, line);
    let from = 0;
    for (const [piece, role] of pieces) {
      const at = line.indexOf(piece, from);
      if (at < 0) {
        wrong.push(`${JSON.stringify(line)}: no piece ${JSON.stringify(piece)} after ${from}`);
        break;
      }
      const got = [...new Set(roles.slice(at, at + piece.length))].join('+');
      if (role !== 'any' && got !== role) wrong.push(`${JSON.stringify(line)} ${JSON.stringify(piece)}: ${got}, want ${role}`);
      from = at + piece.length;
    }
  }
  assert.deepEqual(wrong, []);
});

test('every line of the examples is what it is, and nothing in them is a fault', async () => {
  const grammar = await grammarPromise;
  const files = fs.readdirSync(examples).filter((f) => f.endsWith('.vlq'));
  assert.ok(files.length > 0, `no examples in ${examples}`);
  const wrong = [];
  for (const file of files) {
    let stack = textmate.INITIAL;
    fs.readFileSync(path.join(examples, file), 'utf8').split(/\r?\n/).forEach((line, index) => {
      const tokenized = tokenize(grammar, line, stack);
      stack = tokenized.stack;
      const first = line.search(/[^ \t\v\f\r]/);
      if (first < 0) return;
      const rest = line.slice(first);
      const want = rest.startsWith('#') ? ['comment'] : rest.startsWith('let ') ? ['keyword', 'float', 'integer'] : ['keyword', 'string'];
      const roles = tokenized.roles;
      if (roles[first] !== want[0] || roles.includes('error') || !want.every((r) => roles.includes(r))) {
        wrong.push(`${file}:${index + 1}: ${[...new Set(roles)].join(' ')}`);
      }
    });
  }
  assert.deepEqual(wrong, []);
});

test('the manifest ties .vlq files to the grammar and the language configuration', () => {
  const [language] = manifest.contributes.languages;
  assert.equal(language.id, 'velto');
  assert.deepEqual(language.extensions, ['.vlq']);
  assert.equal(manifest.contributes.grammars[0].language, 'velto');
  assert.equal(manifest.contributes.grammars[0].scopeName, 'source.velto');
  const configuration = JSON.parse(fs.readFileSync(path.join(extension, language.configuration), 'utf8'));
  assert.equal(configuration.comments.lineComment, '#');
  assert.ok(configuration.autoClosingPairs.some((pair) => pair.open === '"' && pair.close === '"'));
});

test("the problem matcher reads velto-check's lines", () => {
  const [matcher] = manifest.contributes.problemMatchers;
  assert.equal(matcher.name, 'velto-check');
  const { regexp, file, line, column, message } = matcher.pattern;
  const pattern = new RegExp(regexp);
  const read = (text) => {
    const m = pattern.exec(text);
    return m && [m[file], Number(m[line]), Number(m[column]), m[message]];
  };
  const cases = [
    ['tour.vlq:3:1: Unknown statement: txet(a, "x")', ['tour.vlq', 3, 1, 'Unknown statement: txet(a, "x")']],
    ['a b.vlq:7:20: invalid float: 1e [ValueError]', ['a b.vlq', 7, 20, 'invalid float: 1e [ValueError]']],
    ['C:\\x\\y.vlq:3:1: Undefined variable: a', ['C:\\x\\y.vlq', 3, 1, 'Undefined variable: a']],
    ['C:\\my scripts\\list.vlq:12:9: value out of range: -1 notin 0 .. 4611686018427387903 [RangeDefect]',
      ['C:\\my scripts\\list.vlq', 12, 9, 'value out of range: -1 notin 0 .. 4611686018427387903 [RangeDefect]']],
    ['dir:1/s.vlq:2:1: Invalid expression for let: ', ['dir:1/s.vlq', 2, 1, 'Invalid expression for let: ']],
    ['<stdin>:40:5: Unknown statement: a:9:9: b', ['<stdin>', 40, 5, 'Unknown statement: a:9:9: b']],
    ['velto-check: cannot open: gone.vlq', null],
    ['Usage: velto-check [--help] [--version] FILE...', null],
  ];
  for (const [text, want] of cases) assert.deepEqual(read(text), want, text);
});

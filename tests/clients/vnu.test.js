// The Nu Html Checker (vnu.jar, run with Java) on every page of the built example site. Each
// error is laid to the example's own files when its line stands in them as written, else to
// the markup lom writes. The report goes to BUILD/clients/vnu-report.txt; the copy kept in
// tests/clients/vnu-report.txt holds the count this run must not exceed (LOM_VNU_UPDATE=1
// rewrites that copy after a deliberate change).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { before, test } = require('node:test');

const h = require('./lib/harness');
const { faultTest } = require('./lib/known');

const KEPT = path.join(__dirname, 'vnu-report.txt');
const NO_DOCTYPE = /^Start tag seen without seeing a doctype/;
const COUNT_LINE = /^errors caused by lom's markup: (\d+)$/m;

let pages = [];
let messages = [];  // { page, line, type, message, text, cause }

/// Every line of the site's own files (page lists, templates, what they include), trimmed.
function authorLines(site) {
  const lines = new Set();
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) {
        if (path.relative(site, p) !== 'www') walk(p);
      } else if (/\.(txt|htm)$/i.test(e.name) && !/^_(toc|sitemap|singlehtml)/.test(e.name)) {
        for (const l of fs.readFileSync(p, 'latin1').split(/\r?\n/)) lines.add(l.trim());
      }
    }
  };
  walk(site);
  return lines;
}

before(() => {
  const java = h.needProgram('java', 'default-jre-headless');
  let jar;
  try {
    jar = require('vnu-jar');
  } catch {
    assert.fail('vnu-jar is not installed: run scripts/clients.sh (npm ci in tests/clients)');
  }
  const example = h.buildExample();
  pages = h.pagesBelow(example.www);
  const r = h.run(java, ['-jar', jar, '--format', 'json', '--exit-zero-always', ...pages],
                  { cwd: example.www, maxBuffer: 64 << 20 });
  assert.equal(r.status, 0, r.stderr);
  const own = authorLines(example.site);
  const text = {};
  for (const p of pages) text[p] = fs.readFileSync(path.join(example.www, p), 'latin1').split(/\r?\n/);
  messages = JSON.parse(r.stderr).messages.map((m) => {
    const page = m.url ? path.relative(example.www, new URL(m.url).pathname) : '';
    const line = m.lastLine ?? m.firstLine ?? 0;
    const source = (text[page]?.[line - 1] ?? '').trim();
    return {
      page, line, type: m.subType ? `${m.type}:${m.subType}` : m.type, message: m.message,
      // The example's templates declare a doctype, so a page without one has lom's head
      // block, whatever its first line looks like.
      text: source, cause: own.has(source) && !NO_DOCTYPE.test(m.message) ? 'example' : 'lom',
    };
  });
  writeReport(path.join(h.BUILD, 'clients', 'vnu-report.txt'));
  if (process.env.LOM_VNU_UPDATE === '1') writeReport(KEPT);
});

function errors() { return messages.filter((m) => m.type.startsWith('error')); }
function lomErrors() { return errors().filter((m) => m.cause === 'lom'); }

function writeReport(file) {
  const all = errors();
  const lom = lomErrors();
  const tally = (list) => {
    const n = new Map();
    for (const m of list) n.set(m.message, (n.get(m.message) || 0) + 1);
    return [...n].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0]))
      .map(([msg, k]) => `${String(k).padStart(4)}  ${msg}`);
  };
  const out = [
    'Nu Html Checker on every page of the built example site (scripts/clients.sh).',
    'An error counts as the example\'s when its line stands as written in the example\'s',
    'page lists, templates or included files; every other error is caused by lom\'s markup.',
    'After "Cannot recover after last error" the checker reads no further in that page.',
    '',
    `pages read: ${pages.length}`,
    `errors: ${all.length}`,
    `errors caused by lom's markup: ${lom.length}`,
    `errors caused by the example's own files: ${all.length - lom.length}`,
    '',
    'lom\'s markup, by message:', ...tally(lom),
    '',
    'the example\'s own files, by message:', ...tally(all.filter((m) => m.cause !== 'lom')),
    '',
    'every error (cause page:line: message | the line):',
    ...all.map((m) => `${m.cause} ${m.page}:${m.line}: ${m.message} | ${m.text.slice(0, 100)}`),
    '',
  ];
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, out.join('\n'));
}

test('the checker read every page', () => {
  assert.ok(pages.includes('index.htm') && pages.includes('garden/index.htm'), pages.join());
  const unread = messages.filter((m) => m.type === 'non-document-error');
  assert.deepEqual(unread.map((m) => `${m.page}: ${m.message}`), []);
});

test('the errors caused by lom\'s markup are no more than the kept report counts', () => {
  const kept = fs.readFileSync(KEPT, 'utf8');
  const m = COUNT_LINE.exec(kept);
  assert.ok(m, `${KEPT} has no line "errors caused by lom's markup: N"`);
  const allowed = Number(m[1]);
  const now = lomErrors();
  if (now.length > allowed) {
    // Name the errors the kept report does not have, by page and message.
    const keptKeys = new Map();
    for (const l of kept.split('\n')) {
      const k = /^lom (\S+):\d+: (.*) \| /.exec(l);
      if (k) keptKeys.set(`${k[1]} ${k[2]}`, (keptKeys.get(`${k[1]} ${k[2]}`) || 0) + 1);
    }
    const added = [];
    for (const e of now) {
      const key = `${e.page} ${e.message}`;
      if (keptKeys.get(key) > 0) keptKeys.set(key, keptKeys.get(key) - 1);
      else added.push(`${e.page}:${e.line}: ${e.message} | ${e.text.slice(0, 100)}`);
    }
    assert.fail(`lom's markup causes ${now.length} errors, more than the ${allowed} of ` +
                `tests/clients/vnu-report.txt; new:\n${added.join('\n')}`);
  }
  if (now.length < allowed) {
    process.stderr.write(`NOTE: lom's markup causes ${now.length} errors, fewer than the kept ` +
                         `${allowed}: refresh tests/clients/vnu-report.txt (LOM_VNU_UPDATE=1)\n`);
  }
});

// Malformed markup with no intent behind it, each a known fault until the generator mends it.
const MALFORMED = [
  ['showhide-semicolon', (m) => m.page === 'history.htm' && /showhide/.test(m.text) &&
    /Attribute “;”|No space between attributes/.test(m.message)],
  ['quiz2-border', (m) => /Duplicate attribute “border”/.test(m.message)],
  ['equation-alt', (m) => /zbar\.gif/.test(m.text) && /“alt” attribute/.test(m.message)],
  ['redirect-lang', (m) => m.page === 'oldcontact.htm' && /“lang” attribute/.test(m.message)],
];
for (const [id, match] of MALFORMED) {
  faultTest(id, `the checker finds none of: ${id}`, () => {
    assert.deepEqual(messages.filter(match).map((m) => `${m.page}:${m.line}: ${m.message}`), []);
  });
}

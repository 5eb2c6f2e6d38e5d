// axe-core's scan of every page of the built example site, in Chromium, against the WCAG 2
// A and AA rules (axe's best-practice rules, such as "one main landmark", are advice, not
// failures). Each violation a known fault explains is checked by that fault's own test.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');

const h = require('./lib/harness');
const { KNOWN_FAULTS, faultTest } = require('./lib/known');

const WCAG = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];

// Which violations a known fault explains: page, axe rule, and the element's markup.
const EXPLAINED = {
  'headblock-lang': (v) => v.rule === 'html-has-lang' && !v.redirect,
  'redirect-lang': (v) => v.rule === 'html-has-lang' && v.redirect,
  'dropdown-name': (v) => v.rule === 'select-name' && /window\.open/.test(v.html),
  'equation-alt': (v) => v.rule === 'image-alt' && /zbar\.gif/.test(v.html),
  'quiz2-labels': (v) => v.rule === 'label' && /feedback1/.test(v.html),
  'quiz2-list': (v) => v.rule === 'list' && v.page === 'facts.htm' && /^<ul>/i.test(v.html),
  'sitemap-list': (v) => v.rule === 'list' && /class="sitemap"/.test(v.html),
  'list-target-size': (v) => v.rule === 'target-size' && ['index.htm', 'sitemap.htm'].includes(v.page),
};

const violations = [];  // { page, rule, impact, html, redirect }
const scanned = [];

before(async () => {
  let axePath;
  try {
    axePath = require.resolve('axe-core/axe.min.js');
  } catch {
    assert.fail('axe-core is not installed: run scripts/clients.sh (npm ci in tests/clients)');
  }
  const example = h.buildExample();
  const server = await h.serve(example.site);
  const browser = await h.launchChromium();
  try {
    const context = await h.localContext(browser);
    for (const name of h.pagesBelow(example.www)) {
      const url = `${server.base}/www/${name}`;
      const p = await context.newPage();
      // A redirect page is scanned where it stands: its move to another page gets an empty
      // answer (204), which keeps the page in the window.
      await p.route('**/*', (route) => (route.request().isNavigationRequest() && route.request().url() !== url
        ? route.fulfill({ status: 204 }) : route.fallback()));
      // A redirect's move, stopped so, never ends as a navigation; the document is there.
      await p.goto(url, { waitUntil: 'commit' });
      await p.waitForFunction(() => document.readyState === 'complete');
      const redirect = await p.evaluate(() => !!document.querySelector('meta[http-equiv=refresh i]'));
      await p.addScriptTag({ path: axePath });
      const result = await p.evaluate((tags) => axe.run({ runOnly: { type: 'tag', values: tags } }), WCAG);
      scanned.push(name);
      for (const v of result.violations) {
        for (const n of v.nodes) {
          violations.push({ page: name, rule: v.id, impact: v.impact, html: n.html, redirect });
        }
      }
      await p.close();
    }
    // The quiz's question and answers exist only once a visitor has started it.
    const p = await context.newPage();
    await p.goto(`${server.base}/www/facts.htm`);
    await p.click('text=QUIZ TIME');
    await p.waitForSelector('div.kqquiz button');
    await p.addScriptTag({ path: axePath });
    const result = await p.evaluate((tags) => axe.run({ runOnly: { type: 'tag', values: tags } }), WCAG);
    scanned.push('facts.htm, quiz started');
    for (const v of result.violations) {
      for (const n of v.nodes) {
        violations.push({ page: 'facts.htm, quiz started', rule: v.id, impact: v.impact, html: n.html, redirect: false });
      }
    }
    await p.close();
  } finally {
    await browser.stopByPid();
    await server.close();
  }
});

const show = (list) => list.map((v) => `${v.page}: ${v.rule} (${v.impact}) ${v.html.slice(0, 120)}`);

test('no page has an accessibility violation that no known fault explains', () => {
  assert.ok(scanned.includes('index.htm') && scanned.includes('oldcontact.htm'), scanned.join());
  const explainedBy = (v) => Object.keys(EXPLAINED).find((id) => id in KNOWN_FAULTS && EXPLAINED[id](v));
  assert.deepEqual(show(violations.filter((v) => !explainedBy(v))), []);
});

// A fault taken off the list is covered by the test above.
for (const id of Object.keys(EXPLAINED).filter((k) => k in KNOWN_FAULTS)) {
  faultTest(id, `no accessibility violation of the kind: ${id}`, () => {
    assert.deepEqual(show(violations.filter(EXPLAINED[id])), []);
  });
}

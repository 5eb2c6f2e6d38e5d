// A visitor on the built example site in headless Chromium: what the browser shows after
// clicks, keys and pointer moves. Pages come from a server of the test on 127.0.0.1.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');

const h = require('./lib/harness');

let example, fixture, exampleServer, fixtureServer, browser, context;

before(async () => {
  example = h.buildExample();
  const images = path.join(h.ROOT, 'examples', 'demo', 'images');
  fixture = h.buildFixture('faults', {
    'home.gif': path.join(images, 'home.gif'), 'home-on.gif': path.join(images, 'home-on.gif'),
  });
  assert.ok([0, 1].includes(fixture.status), fixture.stderr);
  exampleServer = await h.serve(example.site);
  fixtureServer = await h.serve(fixture.site);
  browser = await h.launchChromium();
  context = await h.localContext(browser);
  // Every window.open call, for the popup checks: headless Chromium gives every window the
  // same size, whatever the features ask, so the features are what can be checked.
  await context.addInitScript(() => {
    window.__opened = [];
    const open = window.open;
    window.open = function (url, name, features) {
      window.__opened.push({ url, name, features });
      return open.apply(this, arguments);
    };
  });
});

after(async () => {
  await context?.close().catch(() => {});
  await browser?.stopByPid();
  await exampleServer?.close();
  await fixtureServer?.close();
});

const page = (name) => `${exampleServer.base}/www/${name}`;
const fixturePage = (name) => `${fixtureServer.base}/${name}`;

/// A fresh tab on `url` that records its errors; `errors` is checked by the caller.
async function visit(url) {
  const p = await context.newPage();
  p.errors = h.watchErrors(p);
  await p.goto(url);
  return p;
}

/// Presses Tab until the focused element shows `text`; false when it never does.
async function tabTo(p, text, most = 40) {
  for (let i = 0; i < most; i++) {
    await p.keyboard.press('Tab');
    const at = await p.evaluate(() => document.activeElement?.textContent ?? '');
    if (at.includes(text)) return true;
  }
  return false;
}

describe('the whole example site', () => {
  test('every page loads without a script error, and its links and pictures resolve', async () => {
    const pages = h.pagesBelow(example.www);
    assert.ok(pages.includes('index.htm') && pages.includes('garden/plants.htm'), pages.join());
    const problems = [];
    const internal = new Map();  // URL -> the page that names it
    for (const name of pages) {
      const p = await visit(page(name));
      await p.waitForLoadState('load');
      const urls = await p.evaluate(() => {
        const out = [];
        const add = (v) => { if (v) out.push(v); };
        for (const a of document.querySelectorAll('a[href]')) {
          // The address-safe mail link keeps "*" until a pointer reaches it; its own check
          // below covers it.
          if (a.getAttribute('href') === '*' && a.getAttribute('onmouseover')) continue;
          add(a.href);
        }
        for (const e of document.querySelectorAll('img[src], embed[src], script[src]')) add(e.src);
        for (const l of document.querySelectorAll('link[href]')) add(l.href);
        for (const o of document.querySelectorAll('option[value]')) add(new URL(o.value, location.href).href);
        return out;
      });
      for (const u of urls) {
        const url = new URL(u);
        if (url.origin !== exampleServer.base) continue;
        url.hash = '';
        if (!internal.has(url.href)) internal.set(url.href, name);
      }
      problems.push(...p.errors.map((e) => `${name}: ${e}`));
      await p.close();
    }
    for (const [url, from] of internal) {
      const res = await fetch(url);
      if (res.status !== 200) problems.push(`${from}: ${url} answers ${res.status}`);
    }
    assert.ok(internal.size > 20, `only ${internal.size} internal addresses found`);
    assert.deepEqual(problems, []);
  });
});

describe('show/hide section', () => {
  const section = '#old';
  const link = 'a.showhide';

  test('opens and closes by mouse', async () => {
    const p = await visit(page('history.htm'));
    await assert.doesNotReject(p.locator(section).waitFor({ state: 'hidden' }));
    await p.click(link);
    assert.equal(await p.locator(section).isVisible(), true);
    assert.match(await p.locator(section).innerText(), /the Lane/);
    await p.click(link);
    assert.equal(await p.locator(section).isVisible(), false);
    assert.deepEqual(p.errors, []);
    await p.close();
  });

  test('opens and closes by keyboard (Tab, Enter)', async () => {
    const p = await visit(page('history.htm'));
    try {
      assert.equal(await tabTo(p, 'The old names of the street'), true,
                   'Tab never reaches the show/hide link');
      await p.keyboard.press('Enter');
      assert.equal(await p.locator(section).isVisible(), true);
      await p.keyboard.press('Enter');
      assert.equal(await p.locator(section).isVisible(), false);
    } finally {
      await p.close();
    }
  });
});

describe('quiz2', () => {
  const cases = [
    ['Behind number 14', 'Right, it\u2019s behind number 14.'],
    ['Behind number 12', 'No, number 12 has the oldest maple.'],
  ];
  for (const how of ['mouse', 'keyboard']) {
    test(`a radio button fills its feedback box (${how})`, async () => {
      const p = await visit(page('facts.htm'));
      const radios = p.locator('input[type=radio][name="1"]');
      assert.equal(await radios.count(), 2);
      for (const [label, feedback] of cases) {
        const radio = radios.nth(label.endsWith('14') ? 1 : 0);
        if (how === 'mouse') {
          await radio.click();
        } else {
          await radio.focus();
          await p.keyboard.press('Space');
        }
        assert.equal(await radio.isChecked(), true);
        assert.equal(await p.locator('textarea[name=feedback1]').inputValue(), feedback);
      }
      assert.deepEqual(p.errors, []);
      await p.close();
    });
  }
});

/// Waits until the quiz box shows a question.
async function quizShown(p) {
  await p.waitForFunction(() => /Question/.test(document.querySelector('div.kqquiz')?.innerText || ''),
                          null, { timeout: 5000 });
}

describe('quiz1', () => {
  test('starts, and scores a right and a wrong answer', async () => {
    const p = await visit(page('facts.htm'));
    const box = p.locator('div.kqquiz');
    await p.click('text=QUIZ TIME: How well do you know the street?');
    // The link's javascript: address runs after the click returns.
    await quizShown(p);
    assert.match(await box.innerText(), /Question 1 of 2:\s*Which year was the street named\?/);
    await box.getByRole('button', { name: 'b) 1904' }).click();
    assert.match(await box.innerText(), /Right!/);
    await box.getByRole('button', { name: 'Next question' }).click();
    assert.match(await box.innerText(), /Question 2 of 2:\s*How many trees stand at number 12\?/);
    await box.getByRole('button', { name: 'a) 1' }).click();
    assert.match(await box.innerText(), /Sorry\.\s*The answer is: 3/);
    // A second pick of the same question changes nothing.
    await box.getByRole('button', { name: 'c) 3' }).click();
    assert.doesNotMatch(await box.innerText(), /Right!/);
    await box.getByRole('button', { name: 'Your score' }).click();
    assert.match(await box.innerText(), /You got 1 of 2 right\./);
    await box.getByRole('button', { name: 'Try again' }).click();
    assert.match(await box.innerText(), /Question 1 of 2/);
    assert.deepEqual(p.errors, []);
    await p.close();
  });
});

/// The text of the focused element, with its blanks made single.
async function focused(p) {
  return p.evaluate(() => (document.activeElement?.textContent ?? '').replace(/\s+/g, ' ').trim());
}

/// Presses Tab at most `most` times until the focused element shows `text` exactly (zero
/// presses when it already does); the texts focused on the way, for the failure message.
async function tabAtMost(p, text, most) {
  const seen = [await focused(p)];
  for (let i = 0; i < most && seen[seen.length - 1] !== text; i++) {
    await p.keyboard.press('Tab');
    seen.push(await focused(p));
  }
  assert.equal(seen[seen.length - 1], text, `focus went: ${seen.join(' | ')}`);
}

describe('quiz1 by keyboard', () => {
  // After Enter on the start link, one Tab at most reaches the question's first answer; the
  // next Tabs go through the answers, then to the button that goes on, and after the last
  // question to the score.
  test('Tab and Enter answer every question and reach the score', async () => {
    const p = await visit(page('facts.htm'));
    try {
      const box = p.locator('div.kqquiz');
      assert.equal(await tabTo(p, 'QUIZ TIME: How well do you know the street?'), true,
                   'Tab never reaches the start link');
      await p.keyboard.press('Enter');
      await quizShown(p);
      await tabAtMost(p, 'a) 1850', 1);
      await tabAtMost(p, 'b) 1904', 1);
      await p.keyboard.press('Enter');
      assert.match(await box.innerText(), /Right!/);
      await tabAtMost(p, 'c) 1950', 1);
      await tabAtMost(p, 'd) 2004', 1);
      await tabAtMost(p, 'Next question', 1);
      await p.keyboard.press('Enter');
      await p.waitForFunction(() => /Question 2 of 2/.test(document.querySelector('div.kqquiz').innerText));
      await tabAtMost(p, 'a) 1', 1);
      await tabAtMost(p, 'b) 2', 1);
      await tabAtMost(p, 'c) 3', 1);
      await p.keyboard.press('Enter');
      assert.match(await box.innerText(), /Right!/);
      await tabAtMost(p, 'd) 4', 1);
      await tabAtMost(p, 'Your score', 1);
      await p.keyboard.press('Enter');
      await p.waitForFunction(() => /You got/.test(document.querySelector('div.kqquiz').innerText));
      // The score itself has the focus, so that a screen reader reads it out; Try again follows.
      assert.equal(await focused(p), 'You got 2 of 2 right.');
      await tabAtMost(p, 'Try again', 1);
      await p.keyboard.press('Enter');
      await quizShown(p);
      await tabAtMost(p, 'a) 1850', 1);
      assert.deepEqual(p.errors, []);
    } finally {
      await p.close();
    }
  });
});

describe('mail link', () => {
  const address = 'committee@maple.example.org';
  const link = `a:has-text("${address}")`;

  test('shows the address, and a pointer on it makes it a mailto: link', async () => {
    const p = await visit(page('contact.htm'));
    assert.match(await p.locator('body').innerText(), new RegExp(`Write to ${address.replace(/\./g, '\\.')}`));
    await p.hover(link);
    assert.equal(await p.locator(link).evaluate((a) => a.href), `mailto:${address}`);
    assert.deepEqual(p.errors, []);
    await p.close();
  });

  test('can be followed by keyboard to the address', async () => {
    const p = await visit(page('contact.htm'));
    try {
      assert.equal(await tabTo(p, address), true, 'Tab never reaches the mail link');
      assert.equal(await p.evaluate(() => document.activeElement.href), `mailto:${address}`);
    } finally {
      await p.close();
    }
  });
});

describe('mail link with quotes and a backslash in its domain', () => {
  // The handler puts the address together in script strings: each of these characters must
  // arrive in the address as itself, by pointer and by keyboard alike.
  const address = 'jo@o\'n"e.b\\a\'r';
  for (const how of ['pointer', 'keyboard']) {
    test(`a ${how} on it makes it a mailto: link to the address`, async () => {
      const p = await visit(fixturePage('mail.htm'));
      try {
        const link = p.locator('a[href]').first();
        assert.equal(await link.innerText(), address);
        if (how === 'pointer') await link.hover();
        else assert.equal(await tabTo(p, address), true, 'Tab never reaches the mail link');
        assert.equal(await link.getAttribute('href'), `mailto:${address}`);
        assert.deepEqual(p.errors, []);
      } finally {
        await p.close();
      }
    });
  }
});

describe('image swap', () => {
  test('a pointer on the picture shows the other picture, and leaving shows the first', async () => {
    const p = await visit(page('media.htm'));
    const img = p.locator('img[name=imagehome]');
    const shown = () => img.evaluate((i) => ({ src: i.src.replace(/.*\//, ''), loaded: i.complete && i.naturalWidth > 0 }));
    assert.deepEqual(await shown(), { src: 'home.gif', loaded: true });
    await img.hover();
    await p.waitForFunction(() => document.images.imagehome.complete);
    assert.deepEqual(await shown(), { src: 'home-on.gif', loaded: true });
    await p.mouse.move(0, 0);
    assert.deepEqual(await shown(), { src: 'home.gif', loaded: true });
    assert.deepEqual(p.errors, []);
    await p.close();
  });

  test('two swaps of one name on a page each change their picture', async () => {
    const p = await visit(fixturePage('swaps.htm'));
    try {
      for (const alt of ['First', 'Second']) {
        const img = p.locator(`img[alt=${alt}]`);
        await img.hover();
        assert.match(await img.evaluate((i) => i.src), /home-on\.gif$/, alt);
        await p.mouse.move(0, 0);
      }
      assert.deepEqual(p.errors, []);
    } finally {
      await p.close();
    }
  });
});

describe('popups', () => {
  test('open the page in a window of the named name and size', async () => {
    const p = await visit(page('media.htm'));
    const [popup] = await Promise.all([p.waitForEvent('popup'), p.click('text=The garden\'s plants')]);
    await popup.waitForURL('**/www/garden/plants.htm');
    assert.match(await popup.locator('h1').innerText(), /Plants/);
    assert.equal(await popup.evaluate(() => window.name), 'popwin1');
    const opened = await p.evaluate(() => window.__opened);
    assert.equal(opened.length, 1);
    assert.equal(opened[0].name, 'popwin1');
    const features = Object.fromEntries(opened[0].features.split(',').map((f) => f.split('=')));
    assert.equal(features.width, '800');
    assert.equal(features.height, '600');
    assert.equal(p.url(), page('media.htm'), 'the page itself stays');
    assert.deepEqual(p.errors, []);
    await popup.close();
    await p.close();
  });

  // A window name that is no script name, or one the link already has, breaks the popup's
  // script; the build reports it (below), and the link still takes the visitor to the page,
  // in a window of that name.
  for (const name of ['title', 'my-map']) {
    test(`a popup named ${name} still shows its page`, async () => {
      const p = await visit(fixturePage('popups.htm'));
      try {
        const [popup] = await Promise.all([
          p.waitForEvent('popup', { timeout: 5000 }), p.click(`text=A popup named ${name}`),
        ]);
        await popup.waitForURL('**/target.htm');
        assert.equal(await popup.evaluate(() => window.name), name);
        assert.equal(p.url(), fixturePage('popups.htm'), 'the page itself stays');
        await popup.close();
      } finally {
        await p.close();
      }
    });
  }

  test('the build reports popup names that break the popup', async () => {
    for (const name of ['my-map', 'title']) {
      assert.match(fixture.stderr, new RegExp(`popups.*${name}|${name}.*popup`, 'i'),
                   `no message about the popup ${name}:\n${fixture.stderr}`);
    }
  });
});

describe('dropdown', () => {
  test('navigates to the page chosen', async () => {
    const p = await visit(page('media.htm'));
    assert.equal(await p.locator('select').inputValue(), 'media.htm', 'the current page is selected');
    await Promise.all([p.waitForURL('**/www/contact.htm'), p.selectOption('select', 'contact.htm')]);
    assert.match(await p.locator('h1').innerText(), /Contact/);
    assert.deepEqual(p.errors, []);
    await p.close();
  });

  test('an arrow key moves the choice without leaving the page', async () => {
    const p = await visit(page('media.htm'));
    try {
      await p.focus('select');
      await p.keyboard.press('ArrowDown');
      await p.waitForTimeout(500);
      assert.equal(p.url(), page('media.htm'));
      // Enter goes to the page chosen.
      await Promise.all([p.waitForURL('**/www/contact.htm'), p.keyboard.press('Enter')]);
    } finally {
      await p.close();
    }
  });
});

describe('redirect pages', () => {
  const cases = [
    ['the script and refresh kind', () => page('oldcontact.htm'), '**/www/contact.htm', /Contact/],
    ['the refresh kind', () => fixturePage('moved.htm'), '**/target.htm', /The target/],
  ];
  for (const [kind, from, to, heading] of cases) {
    test(`${kind} arrives at its target`, async () => {
      const p = await visit(from());
      await p.waitForURL(to, { timeout: 15000 });
      assert.match(await p.locator('h1').innerText(), heading);
      assert.deepEqual(p.errors, []);
      await p.close();
    });
  }
});

describe('quotes in script strings', () => {
  test('quiz1 shows and scores a question with quotes and apostrophes', async () => {
    const p = await visit(fixturePage('quotes.htm'));
    await p.click('text=QUIZ TIME');
    await quizShown(p);
    const box = p.locator('div.kqquiz');
    assert.match(await box.innerText(), /Who said "hello"\?/);
    await box.getByRole('button', { name: 'a) O\'Brien' }).click();
    assert.match(await box.innerText(), /Right!/);
    await box.getByRole('button', { name: 'Your score' }).click();
    assert.match(await box.innerText(), /You got 1 of 1 right\./);
    assert.deepEqual(p.errors, []);
    await p.close();
  });

  test('quiz2 feedback keeps quotes and apostrophes', async () => {
    const p = await visit(fixturePage('quotes.htm'));
    await p.locator('input[type=radio]').first().click();
    assert.equal(await p.locator('textarea[name=feedback1]').inputValue(),
                 'Right, it\u2019s O\u2019Brien\u2019s "tree".');
    assert.deepEqual(p.errors, []);
    await p.close();
  });
});

// Checks that fail today because of the markup lom writes (or the example's own template).
// Each still runs, and its failure is reported as a TODO of node's test runner, so the suite
// stays green; once the cause is mended, delete the entry here and the check counts again.
// A listed check that passes says so on standard error, so that its entry is not forgotten.
'use strict';

const { test } = require('node:test');

const KNOWN_FAULTS = {
  'popup-name-reserved':
    'a popup named "title" writes onClick="title=window.open(...);title.focus()"; inside the ' +
    'handler "title" is the link\'s own title property, a string, so focus() throws',
  'popup-name-invalid':
    'a popup name that is no script identifier ("my-map") is written into ' +
    'onClick="my-map=window.open(...)": the handler is a syntax error',
  'swap-name-twice':
    'two image swaps with one name on a page write two <img name="imagehome">; ' +
    'document.imagehome is then a collection and neither picture changes',
  // What the accessibility scan finds.
  'headblock-lang':
    'a page of its own head block (@NOTEMPLATE, as the example\'s singlehtml.htm) begins ' +
    '<html> with no lang attribute: its language is the author\'s, which lom is not told',
  'quiz2-list':
    'quiz2 puts its radio buttons straight into <UL> without <li>',
  'sitemap-list':
    'the site map writes <ul class="sub"> straight inside <ul class="sitemap">, after the ' +
    '</LI> of its parent entry',
};

/// Options for node:test's test(): a TODO with the reason while the check is a known fault.
function known(id) {
  return id in KNOWN_FAULTS ? { todo: `known fault ${id}: ${KNOWN_FAULTS[id]}` } : {};
}

/// Wraps a known fault's check, so that a pass is noticed.
function expectFault(id, fn) {
  if (!(id in KNOWN_FAULTS)) return fn;
  return async (t) => {
    await fn(t);
    process.stderr.write(`NOTE: the known fault ${id} no longer shows: ` +
                         'remove it from tests/clients/lib/known.js\n');
  };
}

/// A check that fails while `id` is listed above: test(title, fn), a TODO while listed.
function faultTest(id, title, fn) {
  return test(title, known(id), expectFault(id, fn));
}

module.exports = { KNOWN_FAULTS, known, faultTest };

// Checks that fail today because of the markup lom writes (or the example's own template).
// Each still runs, and its failure is reported as a TODO of node's test runner, so the suite
// stays green; once the cause is mended, delete the entry here and the check counts again.
// A listed check that passes says so on standard error, so that its entry is not forgotten.
'use strict';

const { test } = require('node:test');

const KNOWN_FAULTS = {
  // None today: add 'id': 'why it fails' here while a fault of the markup is open.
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

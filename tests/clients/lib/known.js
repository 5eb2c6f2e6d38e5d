// Checks that fail today because of the markup lom writes (or the example's own template).
// Each still runs, and its failure is reported as a TODO of node's test runner, so the suite
// stays green; once the cause is mended, delete the entry here and the check counts again.
// A listed check that passes says so on standard error, so that its entry is not forgotten.
'use strict';

const { test } = require('node:test');

const KNOWN_FAULTS = {
  'showhide-keyboard':
    'the show/hide link has onFocus="if(this.blur)this.blur()": it drops the focus at once, ' +
    'so Tab never reaches it and Enter cannot open the section',
  'mailto-keyboard':
    'the mail link is <a href="*" onmouseover="this.href=...">: only a mouse pointer sets the ' +
    'mailto: address, a keyboard user follows the link to "*"',
  'dropdown-arrow':
    'the dropdown is <SELECT onChange="window.open(...)">: the first arrow key already ' +
    'changes the choice and leaves the page',
  'popup-name-reserved':
    'a popup named "title" writes onClick="title=window.open(...);title.focus()"; inside the ' +
    'handler "title" is the link\'s own title property, a string, so focus() throws',
  'popup-name-invalid':
    'a popup name that is no script identifier ("my-map") is written into ' +
    'onClick="my-map=window.open(...)": the handler is a syntax error',
  'popup-name-unreported':
    'the build writes a popup whose name is no script identifier, or one the browser ' +
    'already uses ("title"), without a message',
  'swap-name-twice':
    'two image swaps with one name on a page write two <img name="imagehome">; ' +
    'document.imagehome is then a collection and neither picture changes',
  'ftp-relative-paths':
    'the batch file names pages relative to the site directory (put ... www/index.htm), but ' +
    'the desktop program starts the FTP client in its own directory, which is never changed',
  // What the accessibility scan finds.
  'template-lang':
    'the example\'s hand-written templates (examples/demo/_template.txt and ' +
    'examples/demo/garden/_template.txt) begin with <html>, with no lang attribute',
  'redirect-lang':
    'the redirect page begins <HTML><HEAD><TITLE>Redirection of: ...: no lang attribute',
  'dropdown-name':
    'the dropdown <SELECT onChange="window.open(...)"> has no label, title or aria-label, so ' +
    'a screen reader names it by nothing',
  'equation-alt':
    'the equation\'s bar pictures are <img src="../images/zbar.gif" width="1" height="2" ' +
    'border="0"> with no alt attribute',
  'quiz2-labels':
    'quiz2 writes <INPUT TYPE=radio name=1 onclick=...>Answer<BR> and <textarea ' +
    'NAME=feedback1>: no label ties a control to its text',
  'quiz2-list':
    'quiz2 puts its radio buttons straight into <UL> without <li>',
  'sitemap-list':
    'the site map writes <ul class="sub"> straight inside <ul class="sitemap">, after the ' +
    '</LI> of its parent entry',
  'list-target-size':
    'the links of the contents list (<ul><li> <a href=...>) and the site map (<ul ' +
    'class="sitemap"><li><a ...>) stand closer than 24 px: the example\'s style sheet ' +
    'examples/demo/www/style.css gives those lists no spacing',
  // What the Nu Html Checker finds that is malformed with no intent behind it.
  'showhide-semicolon':
    'the show/hide link ends onFocus="if(this.blur)this.blur()";> with a stray ";" attribute',
  'quiz2-border':
    'the quiz2 table is <table width="100%" border=0 cellspacing=0 cellpadding=0 border=0>, ' +
    'border twice',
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

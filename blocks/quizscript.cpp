#include "blocks/kqquiz.h"

namespace lom {

namespace {

// Continues the script element the quiz block opens, after its `killers` and `answers`
// arrays. Each entry of `killers` is the question and four choices joined by "$$", "%%",
// "^^" and "&&"; `answers` holds the letter of each question's right choice. The quiz shows
// one question at a time in a box placed right after the link that starts it, and each
// question, and the score, takes the keyboard focus: the next Tab reaches the first answer.
constexpr std::string_view kQuizScript = R"js(var quizAt = 0;
var quizRight = 0;
var quizPicked = false;
var quizScript = document.currentScript;
var quizBox = document.createElement('div');
quizBox.className = 'kqquiz';

function quizPlace() {
  var at = quizScript;
  if (at && at.nextElementSibling && at.nextElementSibling.tagName === 'A') {
    at = at.nextElementSibling;
  }
  if (at && at.parentNode) at.parentNode.insertBefore(quizBox, at.nextSibling);
  else document.body.appendChild(quizBox);
}

function quizFocus(e) {
  e.tabIndex = -1;
  e.focus();
}

function quizParts(item) {
  var marks = ['$$', '%%', '^^', '&&'];
  var parts = [];
  var from = 0;
  for (var i = 0; i < marks.length; i++) {
    var at = item.indexOf(marks[i], from);
    if (at < 0) at = item.length;
    parts.push(item.substring(from, at));
    from = Math.min(item.length, at + marks[i].length);
  }
  parts.push(item.substring(from));
  return parts;
}

function quizAdd(tag, html) {
  var e = document.createElement(tag);
  if (html) e.innerHTML = html;
  quizBox.appendChild(e);
  return e;
}

function quizButton(parent, html, action) {
  var b = document.createElement('button');
  b.type = 'button';
  // Big enough for a finger or an unsteady hand, though the answers stand one under another.
  b.style.minHeight = '24px';
  b.style.minWidth = '24px';
  b.innerHTML = html;
  b.onclick = action;
  parent.appendChild(b);
  return b;
}

function itemReset() {
  quizAt = 0;
  quizRight = 0;
  quizPicked = false;
}

function quizPick(letter, say, next) {
  if (quizPicked) return;
  quizPicked = true;
  var right = (answers.length > quizAt) ? answers[quizAt] : '';
  var parts = quizParts(killers[quizAt]);
  if (letter === right) {
    quizRight++;
    say.innerHTML = '<b>Right!</b>';
  } else if (right !== '') {
    say.innerHTML = '<b>Sorry.</b> The answer is: ' + parts[right.charCodeAt(0) - 96];
  } else {
    say.innerHTML = '<b>Sorry.</b>';
  }
  next.style.display = '';
}

function startQuiz(fresh, at) {
  if (fresh) itemReset();
  if (!quizBox.parentNode) quizPlace();
  quizAt = at;
  quizPicked = false;
  while (quizBox.firstChild) quizBox.removeChild(quizBox.firstChild);
  if (quizAt >= killers.length) {
    var score = quizAdd('p', '<b>You got ' + quizRight + ' of ' + killers.length + ' right.</b>');
    var again = quizAdd('p', '');
    quizButton(again, 'Try again', function () { startQuiz(true, 0); });
    quizFocus(score);
    return;
  }
  var parts = quizParts(killers[quizAt]);
  var question = quizAdd('p', '<b>Question ' + (quizAt + 1) + ' of ' + killers.length + ':</b> ' +
                         parts[0]);
  var list = quizAdd('p', '');
  var say = document.createElement('p');
  say.setAttribute('aria-live', 'polite');
  var next = document.createElement('p');
  next.style.display = 'none';
  quizButton(next, (quizAt + 1 < killers.length) ? 'Next question' : 'Your score',
             function () { startQuiz(false, quizAt + 1); });
  for (var k = 1; k < parts.length; k++) {
    if (parts[k] === '') continue;
    var letter = String.fromCharCode(96 + k);
    quizButton(list, letter + ') ' + parts[k], (function (l) {
      return function () { quizPick(l, say, next); };
    })(letter));
    list.appendChild(document.createElement('br'));
  }
  quizBox.appendChild(say);
  quizBox.appendChild(next);
  // The button that was pressed is gone; the question takes the focus in its place.
  quizFocus(question);
}
</SCRIPT>)js";

}  // namespace

std::string_view default_quiz_script() { return kQuizScript; }

}  // namespace lom

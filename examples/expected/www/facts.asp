<!DOCTYPE html>
<html lang="en">
<head>
<title>Facts and figures - Maple Street</title>
<meta NAME="keywords" CONTENT="maple street, neighbours">
<meta NAME="description" CONTENT="The pages of Maple Street">
<% Response.Buffer = True %>
<link rel="stylesheet" href="style.css">
</head>
<body>
<ul class="menu">
<li><a href="index.asp">Home</a></li>
<li class="open"><a href="history.asp">History</a></li>
<li class="open"><b>Facts</b></li>
<li><a href="media.asp">Pictures</a></li>
<li><a href="contact.asp">Contact</a></li>
<li><a href="sitemap.asp">Site map</a></li>
</ul>
<table cellspacing=0 cellpadding=0 border=0><tr><FORM name="selectone"><td><SELECT title="Go to page" onmousedown="this.k=0" onkeydown="this.k=1;if(event.keyCode==13)window.open(this.options[this.selectedIndex].value,'_top')" onChange="if(!this.k)window.open(this.options[this.selectedIndex].value,'_top')">
<option value="index.asp">Welcome to Maple Street
<option value="history.asp">Our <i>history</i> & "roots"
<option value="facts.asp" selected>Facts and figures
<option value="media.asp">Pictures
<option value="contact.asp">Contact
<option value="sitemap.asp">Site map
<option value="oldcontact.asp">Old contact page
<option value="singlehtml.asp">The whole street on one page
</SELECT></td></FORM></tr></table>
<p class="crumbs"><a href="history.asp">&larr; Our <i>history</i> & "roots"</a></p>
<!--BODY HERE-->
<h1>Facts and figures</h1>
<style type="text/css">
   .kqtable {border-collapse:collapse;font:9pt/11pt arial,sans-serif;}
   .kqtable th {border:1px black solid;background-color:#eee;font-weight:bold;text-align:center;vertical-align: top;}
   .kqtable td {border:1px black solid;padding:2px 4px;vertical-align: top;}
   .kqtable td.r1 {padding:2px 4px;text-align:left;}
   .kqtable td.r2 {padding:2px 4px;text-align:left;}
   .kqtable td.r3 {padding:2px 4px;text-align:left;}
</style>
<table class="kqtable">
<tr><th class="r1">House</th><th class="r2">Trees</th><th class="r3">Since</th></tr>
<tr><td class="r1">12</td><td class="r2">3</td><td class="r3">1904</td></tr>
<tr><td class="r1">14</td><td colspan=2 style="background-color:#ffeecc;"  class="r2">none yet</td></tr>
</table>

<p>Half the houses: <table border=0 cellpadding=0 cellspacing=2><tr align=center>
<td><img src="../images/zbar.gif" width="1" height="2" border="0" alt=""></td></tr><tr align=center>
<td><font face="Verdana,geneva,Arial,Helvetica,sans-serif" size=2>1</font></td>
</tr><tr align=center>
<td bgcolor="#000000"><img src="../images/zbar.gif" width="1" height="1" border="0" alt=""></td>
</tr><tr align=center>
<td><font face="Verdana,geneva,Arial,Helvetica,sans-serif" size="2">2</font></td>
</tr></table>
</p>
<table cellspacing=0 cellpadding=6 align=right width=150 border=0 bgcolor="#ffeecc" hspace=7><TR><TD><font face='verdana,geneva,arial,helvetica,helv' size=2>The oldest maple is at number 12.</td></tr></table>
<center><table border=0 cellspacing=0 cellpadding=5><tr><td colspan=2><font face='geneva,arial,helvetica,helv' size=2>Enter the MAYOR.</td></tr><tr><td align=right valign=top><font face='geneva,arial,helvetica,helv' size=2 color=#aa0000>MAYOR</font></td><td>I name this street Maple Street.</td></tr></table></center><p>

<SCRIPT LANGUAGE="JavaScript">

var killers = new Array(
"Which year was the street named?$$1850%%1904^^1950&&2004",
"How many trees stand at number 12?$$1%%2^^3&&4"
);
var answers = new Array('b','c');

var quizAt = 0;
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
</SCRIPT>
<A HREF="javascript: itemReset(); startQuiz(true, 0);"><B>QUIZ TIME: How well do you know the street?</B></A>

<table width="100%" border=0 cellspacing=0 cellpadding=0><tr><td><FORM><font face="geneva,arial,helvetica,helv" size=2>

<P><B>Question: Where is the garden?
</B><div style="margin:1em 0;padding-left:40px">
<label><INPUT TYPE=radio name=1 onclick="form.feedback1.value='No, number 12 has the oldest maple.'">Behind number 12</label><BR>
<label><INPUT TYPE=radio name=1 onclick="form.feedback1.value='Right, it&rsquo;s behind number 14.'">Behind number 14</label><BR>
</font><textarea wrap=physical rows="1" cols="45" NAME=feedback1 title="Feedback"></textarea>
</div></FORM>
</td></tr></table><p>
<table border=0 cellspacing=0 cellpadding=2 bgcolor=293163><tr><td><table border=0 cellspacing=2 cellpadding=6 bgcolor=white><tr><td bgcolor=293163><b><font color=white>1904</td><td>The street is named</td></tr><tr><td bgcolor=293163><b><font color=white>1950</td><td>The maples are planted</td></tr><tr><td bgcolor=293163><b><font color=white>2004</td><td>The first web site</td></tr></table></td></tr></table>

<hr>
<p>Next: <a href="media.asp">Pictures</a></p>
<p class="foot">Page 3 of 8 &middot; built March 5, 2004 &middot; &copy; 2004 [Maple Street]</p>
</body>
</html>

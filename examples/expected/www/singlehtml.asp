<html lang="en">
<head>
<title>The whole street on one page</title>
</head>
<body bgcolor=#ffffff text=#000000 link=#0000cc vlink=#551a8b alink=#ff0000>


<style>
.sub99 {clear:both;margin:15px 0;padding:4px;color:white;background-color:black;width:100%;font-size:16px;font-weight:bold;}
</style>
<h1>Welcome to Maple Street</h1>
<p><b>Open</b> every day
except Mondays. Read our <a href="history.asp">history</a> or see the <a href="facts.asp">facts and figures</a>.</p>
<div class="box">
<p>The street was named in 1904. Pipes and brackets: a|b, [note].</p>
</div>
<p>Root: https://maple.example.org/index.asp &middot; <span class="date">5 March</span></p>
<ul>
<li> <a href="history.asp">Our <i>history</i> & "roots"</a>
<li> <a href="facts.asp">Facts and figures</a>
<li> <a href="media.asp">Pictures</a>
<li> <a href="contact.asp">Contact</a>
<li> <a href="oldcontact.asp">Old contact page</a>

</ul>

<a name="phistory"></a><div class="sub99">Our <i>history</i> & "roots"</div>
<h1>Our history</h1>
<p>For links: . As keywords: .</p>

<a href="javascript:void(0)" class="showhide" onClick="displaySubs('old')">The old names of the street</a>
<div id="old" style="display:none">
<p>Before it was Maple Street it was the Lane, and before that the Path.</p>
</div>
<table><tr><td>1904</td><td>The street is named.</td></tr></table>


<a name="pfacts"></a><div class="sub99">Facts and figures</div>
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

<a name="pmedia"></a><div class="sub99">Pictures</div>
<h1>Pictures</h1>
<p><a href="garden/plants.htm" onClick="popwin1=window.open('', 'popwin1','resizable=yes,scrollbars=yes,status=yes,toolbar=yes,location=yes,directories=yes,menubar=yes,width=800,height=600');popwin1.focus()" target="popwin1">The garden's plants</a> &middot; <a href="index.asp" onMouseOver="document.imagehome.src='../images/home-on.gif'" onMouseOut="document.imagehome.src='../images/home.gif'"><img name="imagehome" src="../images/home.gif" width="80" height="20" border="0" alt="Home"></a></p>
<p><object width="400" height="300" codebase="https://download.example.org/pub/shockwave/cabs/flash/swflash.cab#version=7,0,0,0" classid="clsid:d27cdb6e-ae6d-11cf-96b8-444553540000">
  <param name="movie" value="swf/walk.swf">
  <param name="quality" value="high">
  <param name="allowScriptAccess" value="sameDomain">
  <param name="bgcolor" value="#ffffff">
  <embed pluginspage="https://www.example.org/go/getflashplayer" type="application/x-shockwave-flash" allowscriptaccess="sameDomain" width="400" height="300" bgcolor="#ffffff" quality="high" src="swf/walk.swf">
</object></p>
<p><embed flashvars="file=https://media.example.org/mox/maple/walk.flv&autostart=false&image=https://media.example.org/mox/maple/walk.jpg" src="https://media.example.org/mox/flvplayer.swf" width="320" height="240" bgcolor="#FFFFFF" type="application/x-shockwave-flash" pluginspage="https://www.example.org/go/getflashplayer"></p>

<a name="pcontact"></a><div class="sub99">Contact</div>
<h1>Contact</h1>
<p>Write to <a href="*" onmouseover="this.href='mailto:committee'+'@'+'maple'+'.'+'example.org'" onfocus="this.href='mailto:committee'+'@'+'maple'+'.'+'example.org'">committee<!--z-->@<!--z-->maple<!--z-->.<!--z-->example.org</a></p>
<%
name=trim(Request.Form("name"))
email=trim(Request.Form("email"))
referrer=trim(Request.Form("referrer"))

email = replace(email, " ", "")
safename = RTESafe(name)
safeemail = RTESafe(email)
safereferrer = RTESafe(referrer)

messageout="************************" + vbCrLf
messageout=messageout + "name: " + name + vbcrlf
messageout=messageout + "email: " + email + vbcrlf
messageout=messageout + "referrer: " + referrer + vbcrlf

if name="" and email=""  then imempty="yes"

function RTESafe(strText)
    'returns safe code for outputting to the browser
    dim tmpString
    tmpString = trim(strText)
    'convert single quotes
    tmpString = replace(tmpString, chr(145), chr(39))
    tmpString = replace(tmpString, chr(146), chr(39))
    tmpString = replace(tmpString, "'", "&#39;")
    'convert double quotes
    tmpString = replace(tmpString, chr(34), "&quot;")
    tmpString = replace(tmpString, chr(147), "&quot;")
    tmpString = replace(tmpString, chr(148), "&quot;")
    'replace less-thans and greater-thans
    tmpString = replace(tmpString, "<", "&lt;")
    tmpString = replace(tmpString, ">", "&gt;")
    RTESafe = tmpString
end function


%>
<% if imempty <> "yes" then %>
<%
Set conn = Server.CreateObject("ADODB.Connection")
conn.Provider = "Microsoft.Jet.OLEDB.4.0"
conn.Open "d:\data\street.mdb"
%>
<%
sql = "INSERT INTO [Contacts] ([name],[email]) VALUES(?,?)"
Set cmd = Server.CreateObject("ADODB.Command")
Set cmd.ActiveConnection = conn
cmd.CommandText = sql
cmd.Execute recaffected, Array(name, email)
sql = "SELECT @@IDENTITY AS NewID"
Set loRs = conn.Execute(sql)
hotID = loRs.Fields("NewID").value
conn.Close
%>
<%
Set myMail=CreateObject("Cdonts.newMail")
myMail.Subject=Replace(Replace(spam & "New contact", vbCr, ""), vbLf, "")
myMail.From="webmaster@maple.example.org"
if instr(email,"@")>0 and instr(email, " ")=0 then myMail.value("Reply-To")=Replace(Replace(email, vbCr, ""), vbLf, "")
myMail.To="committee@maple.example.org"
myMail.Body=messageout
myMail.Send
Set myMail = Nothing
%>
<p>Thank you, <%=safename%>.</p>
<% end if %>
<form method="post" action="contact.asp">
<p>Name <input name="name"> E-mail <input name="email"></p>
<input type="hidden" name="referrer" value="contact.asp"><input type="submit" value="Send">
</form>

<a name="psitemap"></a><div class="sub99">Site map</div>
<h1>Site map</h1>
<ul class="sitemap">
<li><a href="index.asp">Welcome to Maple Street</A>
<ul class="sub">
<li><a href="history.asp">Our <i>history</i> & "roots"</A></LI>
<li><a href="facts.asp">Facts and figures</A></LI>
<li><a href="media.asp">Pictures</A></LI>
<li><a href="contact.asp">Contact</A></LI>
<li><a href="oldcontact.asp">Old contact page</A></LI>
</ul></LI>
<li><a href="garden/index.htm">The garden</A>
<ul class="sub">
<li><a href="garden/plants.htm">Plants</A></LI>
</ul></LI>

</ul>


<a name="poldcontact"></a><div class="sub99">Old contact page</div>
<a name="psinglehtml"></a><div class="sub99">The whole street on one page</div>
<script type="text/javascript">
var subs_array = new Array("old");
function displaySubs(the_sub){
   if (document.getElementById(the_sub).style.display==""){
   document.getElementById(the_sub).style.display = "none";return
  }
for (i=0;i<subs_array.length;i++){
   var my_sub = document.getElementById(subs_array[i]);
   my_sub.style.display = "none";
   }
document.getElementById(the_sub).style.display = "";
}
</script>


</body>
</html>

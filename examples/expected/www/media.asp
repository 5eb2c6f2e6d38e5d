<!DOCTYPE html>
<html lang="en">
<head>
<title>Pictures - Maple Street</title>
<meta NAME="keywords" CONTENT="maple street, neighbours">
<meta NAME="description" CONTENT="The pages of Maple Street">
<% Response.Buffer = True %>
<link rel="stylesheet" href="style.css">
</head>
<body>
<ul class="menu">
<li><a href="index.asp">Home</a></li>
<li><a href="history.asp">History</a></li>
<li><a href="facts.asp">Facts</a></li>
<li><b>Pictures</b></li>
<li><a href="contact.asp">Contact</a></li>
<li><a href="sitemap.asp">Site map</a></li>
</ul>
<table cellspacing=0 cellpadding=0 border=0><tr><FORM name="selectone"><td><SELECT title="Go to page" onmousedown="this.k=0" onkeydown="this.k=1;if(event.keyCode==13)window.open(this.options[this.selectedIndex].value,'_top')" onChange="if(!this.k)window.open(this.options[this.selectedIndex].value,'_top')">
<option value="index.asp">Welcome to Maple Street
<option value="history.asp">Our <i>history</i> & "roots"
<option value="facts.asp">Facts and figures
<option value="media.asp" selected>Pictures
<option value="contact.asp">Contact
<option value="sitemap.asp">Site map
<option value="oldcontact.asp">Old contact page
<option value="singlehtml.asp">The whole street on one page
</SELECT></td></FORM></tr></table>
<p class="crumbs"><a href="facts.asp">&larr; Facts and figures</a></p>
<!--BODY HERE-->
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

<hr>
<p>Next: <a href="contact.asp">Contact</a></p>
<p class="foot">Page 4 of 8 &middot; built March 5, 2004 &middot; &copy; 2004 [Maple Street]</p>
</body>
</html>

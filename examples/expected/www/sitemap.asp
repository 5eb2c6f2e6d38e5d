<!DOCTYPE html>
<html lang="en">
<head>
<title>Site map - Maple Street</title>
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
<li><a href="media.asp">Pictures</a></li>
<li><a href="contact.asp">Contact</a></li>
<li><b>Site map</b></li>
</ul>
<table cellspacing=0 cellpadding=0 border=0><tr><FORM name="selectone"><td><SELECT title="Go to page" onmousedown="this.k=0" onkeydown="this.k=1;if(event.keyCode==13)window.open(this.options[this.selectedIndex].value,'_top')" onChange="if(!this.k)window.open(this.options[this.selectedIndex].value,'_top')">
<option value="index.asp">Welcome to Maple Street
<option value="history.asp">Our <i>history</i> & "roots"
<option value="facts.asp">Facts and figures
<option value="media.asp">Pictures
<option value="contact.asp">Contact
<option value="sitemap.asp" selected>Site map
<option value="oldcontact.asp">Old contact page
<option value="singlehtml.asp">The whole street on one page
</SELECT></td></FORM></tr></table>
<p class="crumbs"><a href="contact.asp">&larr; Contact</a></p>
<!--BODY HERE-->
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


<hr>
<p>Next: <a href="oldcontact.asp">Old contact page</a></p>
<p class="foot">Page 6 of 8 &middot; built March 5, 2004 &middot; &copy; 2004 [Maple Street]</p>
</body>
</html>

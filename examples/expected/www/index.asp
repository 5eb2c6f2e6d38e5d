<!DOCTYPE html>
<html lang="en">
<head>
<title>Welcome to Maple Street - Maple Street</title>
<meta NAME="keywords" CONTENT="maple, street, home">
<meta NAME="description" CONTENT="The pages of Maple Street">
<% Response.Buffer = True %>
<link rel="stylesheet" href="style.css">
</head>
<body>
<ul class="menu">
<li><b>Home</b></li>
<li><a href="history.asp">History</a></li>
<li><a href="facts.asp">Facts</a></li>
<li><a href="media.asp">Pictures</a></li>
<li><a href="contact.asp">Contact</a></li>
<li><a href="sitemap.asp">Site map</a></li>
</ul>
<table cellspacing=0 cellpadding=0 border=0><tr><FORM name="selectone"><td><SELECT title="Go to page" onmousedown="this.k=0" onkeydown="this.k=1;if(event.keyCode==13)window.open(this.options[this.selectedIndex].value,'_top')" onChange="if(!this.k)window.open(this.options[this.selectedIndex].value,'_top')">
<option value="index.asp" selected>Welcome to Maple Street
<option value="history.asp">Our <i>history</i> & "roots"
<option value="facts.asp">Facts and figures
<option value="media.asp">Pictures
<option value="contact.asp">Contact
<option value="sitemap.asp">Site map
<option value="oldcontact.asp">Old contact page
<option value="singlehtml.asp">The whole street on one page
</SELECT></td></FORM></tr></table>
<p class="welcome">Welcome to Maple Street!</p>
<!--BODY HERE-->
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

<hr>
<p>Next: <a href="history.asp">Our <i>history</i> & "roots"</a></p>
<p class="foot">Page 1 of 8 &middot; built March 5, 2004 &middot; &copy; 2004 [Maple Street]</p>
</body>
</html>

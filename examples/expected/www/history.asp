<!DOCTYPE html>
<html lang="en">
<head>
<title>Our <i>history</i> & "roots" - Maple Street</title>
<meta NAME="keywords" CONTENT="maple street, neighbours">
<meta NAME="description" CONTENT="The pages of Maple Street">
<% Response.Buffer = True %>
<link rel="stylesheet" href="style.css">
</head>
<body>
<ul class="menu">
<li><a href="index.asp">Home</a></li>
<li class="open"><b>History</b></li>
<li class="open"><a href="facts.asp">Facts</a></li>
<li><a href="media.asp">Pictures</a></li>
<li><a href="contact.asp">Contact</a></li>
<li><a href="sitemap.asp">Site map</a></li>
</ul>
<table cellspacing=0 cellpadding=0 border=0><tr><FORM name="selectone"><td><SELECT title="Go to page" onmousedown="this.k=0" onkeydown="this.k=1;if(event.keyCode==13)window.open(this.options[this.selectedIndex].value,'_top')" onChange="if(!this.k)window.open(this.options[this.selectedIndex].value,'_top')">
<option value="index.asp">Welcome to Maple Street
<option value="history.asp" selected>Our <i>history</i> & "roots"
<option value="facts.asp">Facts and figures
<option value="media.asp">Pictures
<option value="contact.asp">Contact
<option value="sitemap.asp">Site map
<option value="oldcontact.asp">Old contact page
<option value="singlehtml.asp">The whole street on one page
</SELECT></td></FORM></tr></table>
<p class="crumbs"><a href="index.asp">&larr; Welcome to Maple Street</a></p>
<!--BODY HERE-->
<h1>Our history</h1>
<p>For links: Our history &amp; &quot;roots&quot;. As keywords: Our,history,roots.</p>

<a href="javascript:void(0)" class="showhide" onClick="displaySubs('old')">The old names of the street</a>
<div id="old" style="display:none">
<p>Before it was Maple Street it was the Lane, and before that the Path.</p>
</div>
<table><tr><td>1904</td><td>The street is named.</td></tr></table>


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
<hr>
<p>Next: <a href="facts.asp">Facts and figures</a></p>
<p class="foot">Page 2 of 8 &middot; built March 5, 2004 &middot; &copy; 2004 [Maple Street]</p>
</body>
</html>

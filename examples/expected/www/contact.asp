<!DOCTYPE html>
<html lang="en">
<head>
<title>Contact - Maple Street</title>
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
<li><b>Contact</b></li>
<li><a href="sitemap.asp">Site map</a></li>
</ul>
<table cellspacing=0 cellpadding=0 border=0><tr><FORM name="selectone"><td><SELECT title="Go to page" onmousedown="this.k=0" onkeydown="this.k=1;if(event.keyCode==13)window.open(this.options[this.selectedIndex].value,'_top')" onChange="if(!this.k)window.open(this.options[this.selectedIndex].value,'_top')">
<option value="index.asp">Welcome to Maple Street
<option value="history.asp">Our <i>history</i> & "roots"
<option value="facts.asp">Facts and figures
<option value="media.asp">Pictures
<option value="contact.asp" selected>Contact
<option value="sitemap.asp">Site map
<option value="oldcontact.asp">Old contact page
<option value="singlehtml.asp">The whole street on one page
</SELECT></td></FORM></tr></table>
<p class="crumbs"><a href="media.asp">&larr; Pictures</a></p>
<!--BODY HERE-->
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

<hr>
<p>Next: <a href="sitemap.asp">Site map</a></p>
<p class="foot">Page 5 of 8 &middot; built March 5, 2004 &middot; &copy; 2004 [Maple Street]</p>
</body>
</html>

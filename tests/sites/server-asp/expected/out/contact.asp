<html>
<head><title>Contact us</title></head>
<body>
<!--BODY HERE-->
<%
name=trim(Request.Form("name"))
email=trim(Request.Form("email"))
visits=trim(Request.Form("visits"))
referrer=trim(Request.Form("referrer"))

email = replace(email, " ", "")
safename = RTESafe(name)
safeemail = RTESafe(email)
safevisits = RTESafe(visits)
safereferrer = RTESafe(referrer)

messageout="************************" + vbCrLf
messageout=messageout + "name: " + name + vbcrlf
messageout=messageout + "email: " + email + vbcrlf
messageout=messageout + "visits: " + visits + vbcrlf
messageout=messageout + "referrer: " + referrer + vbcrlf

if name="" and email="" and visits=""  then imempty="yes"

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
name=Replace(name, """", "&quot;")

%>
<%
Set conn = Server.CreateObject("ADODB.Connection")
conn.Provider = "Microsoft.Jet.OLEDB.4.0"
conn.Open "d:\data\club.mdb"
%>
<%
sql = "INSERT INTO [Contacts] ([name],[email],[visits]) VALUES(?,?,?)"
Set cmd = Server.CreateObject("ADODB.Command")
Set cmd.ActiveConnection = conn
cmd.CommandText = sql
cmd.Execute recaffected, Array(name, email, CDbl(visits))
sql = "SELECT @@IDENTITY AS NewID"
Set loRs = conn.Execute(sql)
hotID = loRs.Fields("NewID").value
conn.Close
%>
<%
Set myMail=CreateObject("Cdonts.newMail")
myMail.Subject=Replace(Replace(spam & "New contact", vbCr, ""), vbLf, "")
myMail.From="webmaster@example.org"
if instr(email,"@")>0 and instr(email, " ")=0 then myMail.value("Reply-To")=Replace(Replace(email, vbCr, ""), vbLf, "")
myMail.To="office@example.org"
myMail.cc="board@example.org"
myMail.Body=messageout
myMail.Send
Set myMail = Nothing
%>
<p>Thank you, <%=safename%>. Your entry is number <%=hotID%>.</p>
<% end if %>
<form method="post" action="contact.asp">
<p>Name <input name="name"> E-mail <input name="email"> Visits <input name="visits"></p>
<input type="hidden" name="referrer" value="contact.asp">
<input type="submit" value="Send">
</form>
</body>
</html>

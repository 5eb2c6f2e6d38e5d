<html><head><title>Home</title></head><body>
<% Response.Buffer = True %>
<!--BODY HERE-->
<p>Welcome</p>
<p>second passes only</p>
<p>index.asp (asp) 1/2</p>
</body></html>

<HTML lang="en">
<HEAD>
<TITLE>Redirection of: Old contact page</TITLE>
<META HTTP-EQUIV="Refresh" CONTENT="2; URL=contact.htm">
<SCRIPT LANGUAGE="JavaScript">
<!-- 
window.location="contact.htm";
// -->
</script>
</HEAD>
<BODY>
<CENTER>
<H3>Old contact page has moved.</H3>
<P><B>Your browser should take you there in a few moments.</B></P>
<P><B>If it doesn't, <A HREF="contact.htm">Click Here</A></B></P>
</BODY></HTML>


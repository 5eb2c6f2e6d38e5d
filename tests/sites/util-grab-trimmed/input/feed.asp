<html><title>Feed</title>
<body bgcolor="#ffffff">
<p>First</p>
<p>Last</p></body>
<p>after the body</p>
</html>

<%@ Language=VBScript %>
<html><head><title>Shop  &amp;  Basket</title></head></html>

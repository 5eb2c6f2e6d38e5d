<html><title>Order</title></html>

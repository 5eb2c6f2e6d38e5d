<html><head><title>News</title></head></html>

// The public face of the news item window's logic: its form, the news sites of the
// settings and the text converter it files items through (Session::news_item writes them).
#pragma once

#include "news/newsform.h"
#include "news/newsitem.h"

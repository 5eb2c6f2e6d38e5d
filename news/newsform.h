// The boxes of the news item window and what its buttons and the file name box do to them.
#pragma once

#include <string>
#include <string_view>

#include "base/clock.h"

namespace lom {

struct NewsSite;

/// What the window holds: the boxes, the two check boxes and the fields set by the site
/// options.
struct NewsForm {
    std::string file_name;       ///< Text1, without ".txt"
    std::string date;            ///< Text2
    std::string title;           ///< Text3
    std::string newspaper;       ///< Text4
    std::string byline;          ///< Text5
    std::string address;         ///< Text6
    std::string text;            ///< Text7
    std::string subhead;         ///< Text8
    std::string source;          ///< Text9, the source line of the last grab
    bool single_spaced = false;  ///< Check1
    bool as_is = false;          ///< Check2

    // Set by the site options; an option leaves a field it does not set as it was.
    std::string news_dir;   ///< below the news root; empty until a site is chosen
    bool scratch = false;   ///< the "temp" option: the scratch directory, not the root
    std::string label;      ///< Label8
    std::string home_dir;   ///< cleared by every "Do It!"
    std::string highlight;  ///< the chosen site's highlighted name
};

/// A site option was clicked. The home page directory is only ever set here, so one chosen
/// earlier stays in force.
void choose_site(NewsForm& form, const NewsSite& site);
bool site_chosen(const NewsForm& form);

/// "01" to "12" give "January" to "December", anything else "".
std::string mo(std::string_view mm);
/// Drops one leading "0".
std::string da(std::string_view dd);
/// "20" + yy below 70, else "19" + yy.
std::string yr(std::string_view yy);

/// The date text a file name carries in its last six characters (before an article suffix
/// a to w), such as "March 15, 2004" for "dn031504b"; "" when it carries none.
std::string name_date(std::string_view file_name);
/// The newspaper the file name's prefix stands for, or "".
std::string newspaper_for(std::string_view file_name);

/// The file name box changed: fills the date and newspaper boxes from the name.
void on_file_name_changed(NewsForm& form);

/// "Grab source": fills the empty boxes from a clipping. True when the byline is still empty
/// afterwards (the window then moves the focus there).
bool grab_source(NewsForm& form, std::string_view clipboard);

/// "ulc": "JOHN SMITH" gives "John Smith"; only the first two words get a capital.
std::string ulc(std::string_view byline);

/// "Today": an empty file name becomes today's "mmddyy".
void today(NewsForm& form, const DateTime& now);

/// "Clear": empties Text1 to Text8 and both check boxes.
void cleanme(NewsForm& form);

}  // namespace lom

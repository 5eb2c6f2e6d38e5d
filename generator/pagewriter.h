// The page writer: one page file per page entry, with its top, expanded body and bottom.
#pragma once

#include <string>
#include <string_view>

namespace lom {

struct RunState;
enum class PageStyle;

/// The page loop of one pass (the single-page document in single-page mode).
void writepages(RunState& st);
/// Names, opens and tops the page given by the page index.
void pagetop(RunState& st);
/// Expands and writes the body of the page given by the page index into the open page file.
void writebody(RunState& st);
/// Writes the bottom of the current page and closes its file.
void pagebottom(RunState& st);

/// The head block of the four head-block styles; empty for "naked". A `lang` (a language tag)
/// goes on its html element.
std::string headblock(PageStyle style, std::string_view title, std::string_view lang = {});
/// The title without tags, "&" and double quotes escaped.
std::string qtitle(std::string_view title);
/// A comma-separated word list made from the title.
std::string titlekeywords(std::string_view title);
/// Records a written file in the FTP batch file.
void ftprecord(RunState& st, const std::string& path);
/// A page path as the FTP batch file names it: as it stands when it holds only letters,
/// digits and "._-/+~,=", else in double quotes with '"' and '\\' escaped by a backslash.
std::string ftpquote(std::string_view path);

}  // namespace lom

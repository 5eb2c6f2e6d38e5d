// What the block handlers share: reading the lines of a block and reporting about them.
#pragma once

#include <string>
#include <string_view>

#include "base/reporter.h"

namespace lom {

struct RunState;
class LineReader;

/// The lines of one block, read from the open page list or include file into the current
/// line. Messages name the file and line they are about when the file is known.
class BlockInput {
  public:
    /// `file` names the file being read; null when unknown.
    BlockInput(RunState& st, LineReader& in, const std::string* file);

    /// The input of a page-list line; `in` reads the page list itself.
    static BlockInput pagelist(RunState& st, LineReader& in);
    /// The input of an include-file line.
    static BlockInput include(RunState& st, LineReader& in);

    /// Reads the next line into the current line; at the end of the file the current line is
    /// left empty and the result is false.
    bool next();
    /// Reports about the line last read.
    void report(std::string_view text) const;
    /// Reports about the block as a whole, at its opening line.
    void report_block(std::string_view text) const;
    /// Reports that the file ended inside the block, at the block's opening line; the block
    /// gives no output.
    void unclosed(std::string_view text);

    RunState& st;

  private:
    void report_at(int line, std::string_view text) const;

    LineReader& in_;
    const std::string* file_;
    int open_line_;
};

/// Reports "BIG OOPS! " followed by the detail.
void blockoops(const BlockInput& block, std::string_view detail);

}  // namespace lom

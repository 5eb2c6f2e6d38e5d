// What the block handlers share: reading the lines of a block and reporting about them.
#pragma once

#include <string>
#include <string_view>

#include "base/reporter.h"

namespace lom {

struct BlockState;
struct Env;
struct RunState;
class LineReader;

/// The lines of one block, read from the open page list or include file into the line of the
/// pass, and what the handlers write besides the block. Messages name the file and line they
/// are about when the file is known.
class BlockInput {
  public:
    /// `file` names the file being read; null when unknown. "*st" and "*in" must remain live
    /// while this BlockInput is in use.
    BlockInput(RunState& st, LineReader& in, const std::string* file);

    /// The input of a page-list line; `in` reads the page list itself.
    static BlockInput pagelist(RunState& st, LineReader& in);
    /// The input of an include-file line.
    static BlockInput include(RunState& st, LineReader& in);

    /// Reads the next line into `line`; at the end of the file `line` is left empty and the
    /// result is false.
    bool next();
    /// Reports about the line last read.
    void report(std::string_view text) const;
    /// Reports about the block as a whole, at its opening line.
    void report_block(std::string_view text) const;
    /// Reports that the file ended inside the block, at the block's opening line; the block
    /// gives no output.
    void unclosed(std::string_view text);

    /// The line last read; the handler leaves its generated block here.
    std::string& line;
    /// Set by a handler whose block is finished markup, which the line expansion must not see.
    bool& verbatim;
    /// Style text of the table blocks with a class of their own, collected for "_toc.txt".
    std::string& style_text;
    const Env& env;
    BlockState& state;

  private:
    void report_at(int at, std::string_view text) const;

    LineReader& in_;
    const std::string* file_;
    int open_line_;
};

/// Reports "BIG OOPS! " followed by the detail.
void blockoops(const BlockInput& block, std::string_view detail);

}  // namespace lom

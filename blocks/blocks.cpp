/*
 * Finds the first block tag in the line of the pass and hands the line to the handler registered
 * for that tag. Control runs from the length check in scanblocks to the table lookup in doblock,
 * and from there to one handler. BlockInput is the handlers' window on the run: its members are
 * references into the run state, so whatever a handler leaves in `line` is the block's output. It
 * also remembers the opening line, so that an error can name either the start of the block or the
 * line last read.
 */
#include "blocks/blocks.h"

#include "base/text.h"
#include "blocks/handler.h"
#include "blocks/kqequation.h"
#include "blocks/kqplaywright.h"
#include "blocks/kqquiz.h"
#include "blocks/kqsidebar.h"
#include "blocks/kqtable.h"
#include "blocks/kqtimeline.h"
#include "generator/runstate.h"

namespace lom {

namespace {

enum class Handler { kEquation, kPlaywright, kQuiz1, kQuiz2, kSidebar, kTable, kTimeline };

struct BlockTag {
    std::string_view tag;  ///< lower case
    Handler handler;
    int number;                     ///< table style or quiz mode
    std::string_view align, width;  ///< sidebar
};

// Lookup compares the whole tag, brackets included, with the lower-cased input, so entries must be
// lower case and a tag with attributes matches none. The sidebars differ only in side and width:
// odd numbers stand left, even ones right.
constexpr BlockTag kBlockTags[] = {
    {"<kqequation>", Handler::kEquation, 0, {}, {}},
    {"<kqplaywright>", Handler::kPlaywright, 0, {}, {}},
    {"<kqquiz1>", Handler::kQuiz1, 0, {}, {}},
    {"<kqquiz2>", Handler::kQuiz2, 1, {}, {}},
    {"<kqsidebar1>", Handler::kSidebar, 0, "left", "150"},
    {"<kqsidebar2>", Handler::kSidebar, 0, "right", "150"},
    {"<kqsidebar3>", Handler::kSidebar, 0, "left", "200"},
    {"<kqsidebar4>", Handler::kSidebar, 0, "right", "200"},
    {"<kqsidebar5>", Handler::kSidebar, 0, "left", "250"},
    {"<kqsidebar6>", Handler::kSidebar, 0, "right", "250"},
    {"<kqtable>", Handler::kTable, 0, {}, {}},
    {"<kqtable1>", Handler::kTable, 1, {}, {}},
    {"<kqtimeline1>", Handler::kTimeline, 0, {}, {}},
};

}  // namespace

// The opening line is taken from the reader here, so the object must be built before the handler
// reads any further line.
BlockInput::BlockInput(RunState& st, LineReader& in, const std::string* file)
    : line(st.pass.line),
      verbatim(st.pass.line_verbatim),
      style_text(st.site.style_text),
      env(st.env),
      state(st.blocks),
      in_(in),
      file_(file),
      open_line_(in.line_number()) {}

BlockInput BlockInput::pagelist(RunState& st, LineReader& in) {
    return BlockInput(
        st, in,
        st.pass.origin.file != nullptr ? st.pass.origin.file : st.intern_file(st.pass.input_file));
}

// Unlike pagelist() there is no fallback name, so with no origin file the messages carry no
// position.
BlockInput BlockInput::include(RunState& st, LineReader& in) {
    return BlockInput(st, in, st.pass.origin.file);
}

bool BlockInput::next() {
    if (in_.next(line)) return true;
    // Clearing keeps the last line read from being stored as if it were the block's output.
    line.clear();
    return false;
}

void BlockInput::report_at(int at, std::string_view text) const {
    if (file_ == nullptr) {
        env.reporter->message(nullptr, text);
    } else {
        const Origin origin{file_, at};
        env.reporter->message(&origin, text);
    }
}

void BlockInput::report(std::string_view text) const { report_at(in_.line_number(), text); }

void BlockInput::report_block(std::string_view text) const { report_at(open_line_, text); }

void BlockInput::unclosed(std::string_view text) {
    report_block(text);
    line.clear();
}

void blockoops(const BlockInput& block, std::string_view detail) {
    block.report("BIG OOPS! " + std::string(detail));
}

void scanblocks(RunState& st, LineReader& in) {
    // This test ignores case but doblock's search does not: "<KQTABLE>" passes here and is then
    // left alone without a message.
    if (find_ci(st.pass.line, "<kq") == std::string::npos) return;
    // Tag positions are 16-bit: a longer line is stored as it stands.
    if (st.pass.line.size() > kSixteenBitLimit) {
        BlockInput::pagelist(st, in).report(
            "Line longer than 32767 characters is not scanned for block tags");
        return;
    }
    doblock(st, in);
}

void doblock(RunState& st, LineReader& in) {
    BlockInput block = BlockInput::pagelist(st, in);
    const std::size_t start = st.pass.line.find("<kq");
    if (start == std::string::npos) return;
    const std::size_t end = st.pass.line.find('>', start + 1);
    if (end == std::string::npos) {
        block.report("Oops! Missing close '>' in: " + st.pass.line);
        return;
    }
    // The tag runs up to the first '>', attributes included: "<kqtable class=x>" is looked up
    // whole and ends as unknown.
    const std::string tag = st.pass.line.substr(start, end - start + 1);
    const std::string lower = to_lower(tag);
    for (const BlockTag& entry : kBlockTags) {
        if (lower != entry.tag) continue;
        switch (entry.handler) {
            case Handler::kEquation:
                doequation(block);
                break;
            case Handler::kPlaywright:
                doplaywright(block);
                break;
            case Handler::kQuiz1:
                doquiz1(block);
                break;
            case Handler::kQuiz2:
                doquiz2(block, entry.number);
                break;
            case Handler::kSidebar:
                // A sidebar lies within one line, so its handler gets the line itself and no means
                // to read on.
                dosidebar(st.pass.line, entry.align, entry.width);
                break;
            case Handler::kTable:
                dotable(block, entry.number);
                break;
            case Handler::kTimeline:
                dotimeline(block);
                break;
        }
        return;
    }
    // The tag is compared as written, so "<kqfoo>" and "<kqFoo>" are reported separately. Only the
    // latest tag is remembered: foo, bar, foo gives three messages.
    if (tag != st.blocks.last_reported_tag) block.report(tag + " is unknown!");
    st.blocks.last_reported_tag = tag;
}

}  // namespace lom

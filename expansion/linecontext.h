// What the expansion of one line reads and changes besides the line itself.
#pragma once

#include "generator/runstate.h"

namespace lom {

/// The page context of a line: the parsed site, the page being written, the macros' state and
/// where messages go. It only refers to them; they must remain live while it is in use.
struct LineContext {
    const Env& env;
    const ParsedSite& site;
    const CurrentPage& page;
    MacroState& macros;
    VarPlans& plans;
    /// The line is written in the ASP or the HTM pass.
    bool second_pass = false;
    /// The line is a template line: it comes back on every page, so its plan is kept.
    bool template_line = false;
    /// Where the line being expanded came from; `expandline` sets it, and the messages of
    /// the macro families name it.
    Origin origin;

    /// Row `row` of the page records, or an empty record where there is none.
    const PageRecord& row(int row) const {
        static const PageRecord kNone;
        return row >= 0 && static_cast<std::size_t>(row) < site.records.size() ? site.record(row)
                                                                               : kNone;
    }
    /// The current page's record, and the records before and after it as "@PREV" and "@NEXT"
    /// read them.
    const PageRecord& record() const { return row(page.index); }
    const PageRecord& prev() const { return row(page.index - 1); }
    const PageRecord& next() const { return row(page.index + 1); }
};

/// The context of the lines of the page the run state is writing.
inline LineContext line_context(RunState& st, bool template_line = false) {
    const bool second_pass = st.pass.asp_pass || st.pass.htm_pass;
    return {st.env, st.site, st.page, st.macros, st.var_plans, second_pass, template_line, {}};
}

}  // namespace lom

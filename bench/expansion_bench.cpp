// The line expansion of pathological lines: thousands of calls of one macro family on one line,
// and definitions that bring back their own call until a bound stops them.
//
// BM_Markers<F>/N expands one line of N calls of family F; the fitted complexity after each
// family says how its cost grows with the line. BM_SelfReference/CASE expands one line whose
// definition loops; BM_OrdinaryLines is the cost of lines with a few calls, for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/reporter.h"
#include "expansion/expandline.h"
#include "expansion/linecontext.h"
#include "generator/build.h"
#include "generator/runstate.h"

namespace {

class NullReporter : public lom::Reporter {
  public:
    void message(const lom::Origin*, std::string_view) override { ++messages; }
    int messages = 0;
};

lom::PageRecord record(std::string file, std::string title) {
    lom::PageRecord r;
    r.file = std::move(file);
    r.title = std::move(title);
    return r;
}

const lom::FixedClock kClock({2004, 3, 5, 13, 7, 9});

/// Page 1 of one, as the page writer leaves the run state before the page's lines.
class Page {
  public:
    Page() : build_(fs_, reporter_, settings_, "/config/", kClock) {
        lom::RunState& st = build_.state();
        st.site.records = {record("index.htm", "Return to Start"), record("dog.htm", "Dogs"),
                           record("index.htm", "Return to Start")};
        st.site.page_count = st.site.page_total = 1;
        st.page.index = 1;
        st.page.title = "Dogs";
        auto& u = st.site.user_strings;
        u[lom::kAtAt][1] = "Maple";
        u[lom::kPercent][1] = "1904";
        u[lom::kSnippet][1] = "<!1>";
        u[lom::kDollar][1] = "<i>";
        u[lom::kYesNo][1] = "y|n";
        u[lom::kGroup][1] = "b|g|n";
    }
    lom::RunState& st() { return build_.state(); }
    /// Expands the line as the page writer does; the bytes written.
    std::size_t expand(const std::string& line) {
        lom::RunState& st = build_.state();
        std::string& text = st.pass.line;
        text = line;
        // Every run reports its first macro error again, as a build would.
        st.macros.warning_given = false;
        lom::LineContext cx = lom::line_context(st);
        (void)lom::expandline(text, {}, cx);
        return text.size();
    }

  private:
    lom::MemoryFileSystem fs_{"/site/"};
    NullReporter reporter_;
    lom::Settings settings_;
    lom::Build build_;
};

struct Family {
    const char* name;
    /// One call; the line repeats it.
    const char* call;
};

// Each call and what it becomes keep a line of 5000 calls under the expansion's length limit.
const Family kFamilies[] = {
    {"user_strings", "@@1"},        // "Maple"
    {"percent_strings", "%%1 "},    // "1904 "
    {"snippets", "!!1[a]"},         // "<a>"
    {"dollar_snippets", "$$1[]"},   // "<i>"
    {"yes_no", "??1[x]"},           // "n"
    {"group", "?!1[g]"},            // "n"
    {"mail_links", "!!mailto[x]"},  // nothing: no "@" in the address
    {"variables", "@YEAR"},         // "2004"
    {"brackets", "{{}}"},           // "[]"
    {"mixed", "@@1!!1[b]??1[x]%%1{}"},
};

/// Expands a line of N calls of family F; the fitted complexity tells how its cost grows.
template <int F>
void BM_Markers(benchmark::State& state) {
    const Family& family = kFamilies[F];
    const auto n = static_cast<std::size_t>(state.range(0));
    std::string line;
    for (std::size_t i = 0; i < n; ++i) line += family.call;
    Page page;
    std::size_t written = 0;
    for (auto _ : state) {
        written = page.expand(line);
        benchmark::DoNotOptimize(written);
    }
    state.SetLabel(family.name);
    state.SetComplexityN(static_cast<std::int64_t>(n));
    state.counters["written"] = static_cast<double>(written);
}

/// 625 to 5000 calls, as many of them as a line can hold.
template <int F>
void markers_args(benchmark::internal::Benchmark* b) {
    const std::size_t call = std::string_view(kFamilies[F].call).size();
    for (int n : {625, 1250, 2500, 5000}) {
        if (static_cast<std::size_t>(n) * call <= lom::kSixteenBitLimit) b->Arg(n);
    }
}

#define LOM_MARKERS(F)                  \
    BENCHMARK_TEMPLATE(BM_Markers, F)   \
        ->Apply(markers_args<F>)        \
        ->Unit(benchmark::kMicrosecond) \
        ->Complexity()

LOM_MARKERS(0);
LOM_MARKERS(1);
LOM_MARKERS(2);
LOM_MARKERS(3);
LOM_MARKERS(4);
LOM_MARKERS(5);
LOM_MARKERS(6);
LOM_MARKERS(7);
LOM_MARKERS(8);
LOM_MARKERS(9);

// Lines as a page list has them, for the cost of a line with a few calls.
void BM_OrdinaryLines(benchmark::State& state) {
    const std::string lines[] = {
        "<p>!!1[page3.htm] in @@1 {{12}}</p>",
        "<li>??1[dog] %%1 a{}b</li>",
        "<p>Line 7 of the body text of this page, long enough to look like prose.</p>",
        "<p class=\"where\">@@1 &middot; page @XOFY_X of @XOFY_Y</p>",
    };
    Page page;
    for (auto _ : state) {
        for (const std::string& line : lines) benchmark::DoNotOptimize(page.expand(line));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * std::size(lines)));
}

BENCHMARK(BM_OrdinaryLines);

struct SelfReference {
    const char* name;
    lom::UserTable table;
    int entry;
    std::string value;
    std::string line;
};

const std::vector<SelfReference>& self_references() {
    static const std::vector<SelfReference> cases = {
        // A user string whose value holds a snippet call that holds the user string.
        {"string_in_snippet_call", lom::kAtAt, 2, "!!1[q|@@2]", "<p>@@2 line</p>"},
        {"string_in_itself", lom::kAtAt, 2, "x@@2", "<p>@@2 line</p>"},
        {"string_growing_to_the_limit", lom::kPercent, 3, std::string(500, 'y') + "%%3", "%%3"},
        // The user string comes back through the image swap it brings in.
        {"string_through_swap", lom::kAtAt, 2, "!!swap[a|@@2|n|o|1|2|t]", "<p>@@2</p>"},
        {"string_through_popup", lom::kAtAt, 2, "!!pop[w|@@2.htm|4|3]", "<p>@@2</p>"},
        {"snippet_calling_itself", lom::kDollar, 7, "$$7[]", "a $$7[] b"},
    };
    return cases;
}

void BM_SelfReference(benchmark::State& state) {
    const SelfReference& c = self_references()[static_cast<std::size_t>(state.range(0))];
    Page page;
    page.st().site.user_strings[c.table][static_cast<std::size_t>(c.entry)] = c.value;
    std::size_t written = 0;
    for (auto _ : state) {
        written = page.expand(c.line);
        benchmark::DoNotOptimize(written);
    }
    state.SetLabel(c.name);
    state.counters["written"] = static_cast<double>(written);
}

BENCHMARK(BM_SelfReference)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

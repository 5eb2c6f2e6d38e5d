// The template reader: "_template.txt" and its include files into the top and bottom tables.
#pragma once

#include <string>
#include <vector>

namespace lom {

struct RunState;
struct StoredLine;

/// Fills the template top and bottom tables and their totals. A missing file leaves the pages
/// without their frame, as the pass goes on; false only when a template file exists but
/// cannot be read, which stops the pass before any page is written.
bool readtemplate(RunState& st);

/// The language the template's html element declares ("en" of `<html lang="en">`); empty when
/// it declares none, or one that is no plain language tag.
std::string template_language(const std::vector<StoredLine>& top);

constexpr int kMaxTemplateLines = 1000;

}  // namespace lom

// Helpers shared by the server-script generators: script string literals and block lines.
#pragma once

#include <string>
#include <string_view>

namespace lom {

/// A script string literal: the text between double quotes, its double quotes doubled.
std::string vb_string(std::string_view text);

/// The lines of a generated block, joined by CR LF.
class ScriptBlock {
  public:
    ScriptBlock& add(std::string_view line);
    /// The block, with CR LF between its lines and none after the last.
    const std::string& text() const { return text_; }

  private:
    std::string text_;
    bool first_ = true;
};

}  // namespace lom

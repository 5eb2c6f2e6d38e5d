// The dimension calculator: scales a width and height pair to one new dimension.
#pragma once

#include <string>
#include <string_view>

namespace lom {

class Reporter;

/// The number at the start of a box's text: "." is the decimal point, blanks and tabs are
/// ignored, text that does not start with a number is 0 ("12px" is 12).
double box_number(std::string_view text);

/// A result as the calculator writes it: up to 15 significant digits, no exponent, no
/// trailing zeros (66.6666666666667).
std::string dimension_text(double value);

/// The four boxes of the calculator, and the source pair it remembers between clicks.
struct Dimensions {
    std::string source_width, source_height, new_width, new_height;
    std::string last_width, last_height;
};

/// "Calculate": fills the new width when it is 0, otherwise recomputes the new height. When
/// the source side it divides by is 0, or the result is no finite number, it reports and
/// leaves the boxes as they were; false then.
bool calculate(Dimensions& boxes, Reporter& reporter);

}  // namespace lom

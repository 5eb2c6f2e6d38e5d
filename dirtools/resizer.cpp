/*
 * Scales a width and height pair, working from the texts of the boxes. calculate reads them with
 * box_number, decides which side to fill and writes the result back through dimension_text. Text
 * without a leading number reads as 0, and a new width of 0 is the sign that the width is the side
 * to fill. Both conversions use "." whatever the locale, so a written result can be read again at
 * the next click.
 */
#include "dirtools/resizer.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/reporter.h"

namespace lom {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double box_number(std::string_view text) {
    std::string s;
    for (char c : text) {
        if (c != ' ' && c != '\t') s += c;
    }
    // The leading number only: sign, digits, fraction, exponent. Parsed with from_chars so
    // that the user's locale never changes the decimal point.
    std::size_t i = 0;
    bool negative = false;
    // from_chars accepts no leading "+", so the sign is taken off here and applied at the return.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const std::size_t start = i;
    // `digits` tells whether there is a number at all. The other two place the first significant
    // digit, for use when the value is out of range: "0.05" has no int_digits and one frac_zeros.
    std::size_t int_digits = 0, frac_zeros = 0, digits = 0;
    bool seen_nonzero = false;
    for (; i < s.size() && is_digit(s[i]); ++i, ++digits) {
        if (s[i] != '0') seen_nonzero = true;
        if (seen_nonzero) ++int_digits;
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && is_digit(s[i]); ++i, ++digits) {
            if (s[i] != '0') seen_nonzero = true;
            if (!seen_nonzero) ++frac_zeros;
        }
    }
    if (digits == 0) return 0;
    long exponent = 0;
    // `end` moves past the "e" only when a digit follows, so "1e" is read as 1.
    std::size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool exp_negative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp_negative = s[j++] == '-';
        if (j < s.size() && is_digit(s[j])) {
            for (; j < s.size() && is_digit(s[j]); ++j) {
                // Further digits are skipped once the exponent reaches 100000, so it stays below a
                // million and cannot overflow.
                if (exponent < 100000) exponent = exponent * 10 + (s[j] - '0');
            }
            if (exp_negative) exponent = -exponent;
            end = j;
        }
    }
    // Zero ends here, "-0" and "0e9999" included, as the magnitude below needs a significant
    // digit.
    if (!seen_nonzero) return 0;
    double value = 0;
    auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + end, value);
    (void)ptr;
    // from_chars leaves `value` unchanged in this case. "1e999" has magnitude 1 + 999 = 1000 and
    // becomes infinity; "1e-999" has 1 - 999 = -998 and becomes 0.
    if (ec == std::errc::result_out_of_range) {
        // Out of range one way or the other: the magnitude of the first significant digit
        // tells which.
        long magnitude = int_digits > 0 ? static_cast<long>(int_digits) + exponent
                                        : exponent - static_cast<long>(frac_zeros);
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

std::string dimension_text(double value) {
    // Negative zero equals 0 too, so "-0" is never written.
    if (value == 0 || !std::isfinite(value)) return "0";
    char buf[64];
    // One digit before the point and 14 after it make the 15 significant digits.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    if (ec != std::errc()) return "0";
    std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    std::string out;
    if (sci.front() == '-') {
        out = "-";
        sci.remove_prefix(1);
    }
    const std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e)) {
        if (is_digit(c)) digits += c;
    }
    int exponent = 0;
    std::string_view exp_text = sci.substr(e + 1);
    // from_chars reads a "-" but not a "+".
    if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    if (exponent >= 0) {
        // 66.67 has exponent 1 and so two integer digits. 640 is 6.4e+02: digits "64", three
        // integer places, one zero added.
        const std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= int_len) {
            out += digits + std::string(int_len - digits.size(), '0');
        } else {
            out += digits.substr(0, int_len) + "." + digits.substr(int_len);
        }
    } else {
        // 0.00012 is 1.2e-04: 4 - 1 = 3 zeros after the point, then "12".
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return out;
}

bool calculate(Dimensions& boxes, Reporter& reporter) {
    const double source_width = box_number(boxes.source_width);
    const double source_height = box_number(boxes.source_height);
    // Stored before the checks, so a refused calculation still updates the remembered pair.
    boxes.last_width = dimension_text(source_width);
    boxes.last_height = dimension_text(source_height);
    const double new_width = box_number(boxes.new_width);
    const double new_height = box_number(boxes.new_height);
    // The new width has priority: when both new boxes are filled, the height is overwritten.
    const bool fill_width = new_width == 0;
    const double divisor = fill_width ? source_height : source_width;
    if (divisor == 0) {
        reporter.message(nullptr, fill_width ? "Cannot calculate: the source height is 0"
                                             : "Cannot calculate: the source width is 0");
        return false;
    }
    // Multiplication before division, as the calculator has always done it.
    const double result = fill_width ? source_width * new_height / source_height
                                     : new_width * source_height / source_width;
    // Catches infinite input as well as overflow in the arithmetic.
    if (!std::isfinite(result)) {
        reporter.message(nullptr, "Cannot calculate: the numbers are too large");
        return false;
    }
    (fill_width ? boxes.new_width : boxes.new_height) = dimension_text(result);
    return true;
}

}  // namespace lom

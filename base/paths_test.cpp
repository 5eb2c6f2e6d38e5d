#include "base/paths.h"

#include <gtest/gtest.h>

namespace lom {
namespace {

// The conversion is plain code, so it is checked on every platform; on Windows
// windows_test.cpp checks that the disk finds the files by these names.
TEST(WideFromBytes, EachPartIsUtf8WhenValidElseWindows1252) {
    struct Case {
        std::string_view bytes;
        std::wstring want;
    } cases[] = {
        {"index.htm", L"index.htm"},
        {"caf\xC3\xA9.htm", L"caf\u00E9.htm"},    // UTF-8
        {"caf\xE9.htm", L"caf\u00E9.htm"},        // Windows-1252
        {"\x80\x9F\xFF", L"\u20AC\u0178\u00FF"},  // the code page's own table
        {"\x81\x8D", L"\u0081\u008D"},            // codes it leaves open keep their value
        {"\xF0\x9F\x90\xB8", L"\xD83D\xDC38"},    // beyond 16 bits: a surrogate pair
        {"\xC0\xAF", L"\u00C0\u00AF"},            // overlong: not UTF-8
        {"\xED\xA0\x80", L"\u00ED\u00A0\u20AC"},  // a surrogate: not UTF-8
        // A UTF-8 directory and a Windows-1252 name in one path, "\" and "/" kept.
        {"C:\\Jos\xC3\xA9\\site/caf\xE9.htm", L"C:\\Jos\u00E9\\site/caf\u00E9.htm"},
        // And the other way round: each part is read afresh after a Windows-1252 one.
        {"caf\xE9\\Jos\xC3\xA9", L"caf\u00E9\\Jos\u00E9"},
        {"D:\\\x80uro\\\xE2\x82\xAC/\xE9t\xE9\\caf\xC3\xA9.htm",
         L"D:\\\u20ACuro\\\u20AC/\u00E9t\u00E9\\caf\u00E9.htm"},
        {"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(wide_from_bytes(c.bytes), c.want) << c.bytes;
}

TEST(Utf8FromWide, IsTheInverseForUtf8AndReplacesLoneSurrogates) {
    for (std::string_view s : {"plain", "caf\xC3\xA9", "\xE2\x82\xAC 5", "\xF0\x9F\x90\xB8"}) {
        EXPECT_EQ(utf8_from_wide(wide_from_bytes(s)), s) << s;
    }
    EXPECT_EQ(utf8_from_wide(L"a\xD800"
                             L"b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(utf8_from_wide(std::wstring(1, L'\xDC00')), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace lom

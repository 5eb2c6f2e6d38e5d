/*
 * Parses a written page with Gumbo, gathers the addresses its markup names and reports those
 * inside the site that match no file or directory. check_pages drives the work: for each page it
 * takes the list from page_targets, filters it with is_internal, maps what is left to a path with
 * target_file and asks the file system about that path. html_pages prepares its input from the
 * names a build wrote. Nothing is kept between calls; findings go to the reporter and into the
 * returned counts.
 */
#include "check/linkcheck.h"

#include <gumbo.h>

#include <set>

#include "base/filesystem.h"
#include "base/reporter.h"
#include "base/text.h"

namespace lom {

namespace {

// A missing attribute and an empty one look the same to the caller. The view points into Gumbo's
// tree, so it must be copied before the tree is destroyed.
std::string_view attribute(const GumboElement& e, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name);
    return a != nullptr ? std::string_view(a->value) : std::string_view();
}

/// The addresses a swap's mouse handler assigns: each "X" of ".src='X'".
void assigned_sources(std::string_view script, std::vector<std::string>& out) {
    constexpr std::string_view kAssign = ".src='";
    for (std::size_t at = script.find(kAssign); at != std::string_view::npos;
         at = script.find(kAssign, at)) {
        at += kAssign.size();
        const std::size_t end = script.find('\'', at);
        // An address without its closing quote ends the scan and is dropped.
        if (end == std::string_view::npos) break;
        out.emplace_back(script.substr(at, end - at));
        at = end;
    }
}

void collect(const GumboNode* node, std::vector<std::string>& out) {
    // Gumbo keeps node data in a union: v.element is valid for these two types, while text and
    // comment nodes use another member.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return;
    const GumboElement& e = node->v.element;
    const std::string_view over = attribute(e, "onmouseover");
    // The hidden mail link's href is a placeholder that its handler replaces.
    if (!contains(over, "this.href=")) out.emplace_back(attribute(e, "href"));
    // Absent attributes add empty strings here; page_targets drops them.
    for (const char* name : {"src", "background", "poster"}) out.emplace_back(attribute(e, name));
    if (e.tag == GUMBO_TAG_OBJECT) out.emplace_back(attribute(e, "data"));
    if (e.tag == GUMBO_TAG_PARAM && equals_ci(attribute(e, "name"), "movie")) {
        out.emplace_back(attribute(e, "value"));
    }
    assigned_sources(over, out);
    assigned_sources(attribute(e, "onmouseout"), out);
    for (unsigned i = 0; i < e.children.length; ++i) {
        collect(static_cast<const GumboNode*>(e.children.data[i]), out);
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = ascii_lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::vector<std::string> page_targets(std::string_view html) {
    GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    std::vector<std::string> all;
    collect(parsed->root, all);
    gumbo_destroy_output(&kGumboDefaultOptions, parsed);
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (std::string& t : all) {
        std::string_view v = trim(t);
        // The second member of insert's result is false for a repeat, so the first occurrence
        // keeps its place in the order.
        if (v.empty() || !seen.insert(std::string(v)).second) continue;
        out.emplace_back(v);
    }
    return out;
}

bool is_internal(std::string_view target) {
    if (target.empty() || target[0] == '#' || target.substr(0, 2) == "//" ||
        contains(target, "<%")) {
        return false;
    }
    // A scheme is a letter, then letters, digits, "+", "-" or ".", then ":".
    const auto letter = [](char c) { return ascii_lower(c) >= 'a' && ascii_lower(c) <= 'z'; };
    // Without a leading letter there is no scheme, so "../a:b.htm" is internal. In "pics/a:b.gif"
    // the slash ends the loop before the colon is met.
    if (!letter(target[0])) return true;
    for (char c : target.substr(1)) {
        if (c == ':') return false;
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') break;
    }
    return true;
}

std::string target_file(std::string_view target, const std::string& page_dir,
                        const std::string& root) {
    // The cut comes before the decoding, so an encoded "%23" stays part of the file name instead
    // of starting a fragment.
    std::string_view path = target.substr(0, target.find_first_of("?#"));
    std::string decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        // Two characters must follow the percent sign. "a%20b" gives 2 * 16 + 0 = 32, a space;
        // "a%2" and "a%zz" keep their percent sign as it stands.
        if (c == '%' && i + 2 < path.size()) {
            const int hi = hex_digit(path[i + 1]), lo = hex_digit(path[i + 2]);
            if (hi >= 0 && lo >= 0) {
                c = static_cast<char>(hi * 16 + lo);
                i += 2;
            }
        }
        decoded += c == '\\' ? '/' : c;
    }
    if (decoded.empty()) return {};
    if (decoded[0] == '/') return root + decoded.substr(1);
    return page_dir + decoded;
}

bool is_html_page(std::string_view path) {
    // Searching for the slash as well keeps a dot in a directory name from counting:
    // "v1.htm/readme" stops at the slash and has no extension.
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string_view::npos || path[dot] != '.') return false;
    const std::string_view ext = path.substr(dot);
    return equals_ci(ext, ".htm") || equals_ci(ext, ".html") || equals_ci(ext, ".asp");
}

std::vector<CheckPage> html_pages(const std::vector<std::string>& written,
                                  const std::vector<std::string>& dirs) {
    std::vector<CheckPage> out;
    for (const std::string& path : written) {
        if (!is_html_page(path)) continue;
        CheckPage page;
        page.path = path;
        // The longest directory that holds the page: an output directory may lie inside
        // another.
        for (const std::string& dir : dirs) {
            // Starting from an empty root, an empty directory name never wins, and a page under
            // none of the directories keeps the empty root.
            if (dir.size() > page.root.size() && path.compare(0, dir.size(), dir) == 0) {
                page.root = dir;
            }
        }
        out.push_back(std::move(page));
    }
    return out;
}

CheckResult check_pages(const FileSystem& fs, const std::vector<CheckPage>& pages,
                        Reporter& reporter) {
    CheckResult result;
    std::string html;
    for (const CheckPage& page : pages) {
        Origin origin{&page.list_file, page.line};
        const Origin* at = page.line > 0 ? &origin : nullptr;
        if (!fs.read(page.path, html)) {
            reporter.message(at, "Cannot read " + page.path);
            continue;
        }
        ++result.pages;
#ifdef _WIN32
        const std::size_t cut = page.path.find_last_of("/\\");
#else
        const std::size_t cut = page.path.find_last_of('/');
#endif
        // The separator stays at the end because target_file simply joins the two strings.
        const std::string dir =
            cut == std::string::npos ? std::string() : page.path.substr(0, cut + 1);
        for (const std::string& target : page_targets(html)) {
            if (!is_internal(target)) continue;
            const std::string file = target_file(target, dir, page.root);
            // A directory counts as resolved, so a link to "pics/" passes when that directory
            // exists.
            if (file.empty() || fs.is_file(file) || fs.is_dir(file)) continue;
            ++result.broken;
            reporter.message(at, page.path + ": " + target + " does not resolve");
        }
    }
    return result;
}

}  // namespace lom

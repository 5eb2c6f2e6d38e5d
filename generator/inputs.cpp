/*
 * Reads site files for a build and keeps their paths in one set of the run state, in a single
 * normal form so that different spellings of a path match. read_input turns away unusable names,
 * enters the path, then reads; a failed read becomes a message and a mark on the pass.
 * expect_input enters a path without reading it, and is_input looks paths up in the same set.
 */
#include "generator/inputs.h"

#include <vector>

#include "base/filesystem.h"
#include "generator/build.h"
#include "generator/runstate.h"

namespace lom {

std::string normal_path(std::string_view dir, std::string_view path) {
    std::string full;
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
    if (!absolute) full = dir;
    full += path;
    std::vector<std::string_view> parts;
    // The parts are views into "full", which must stay unchanged until "out" is made.
    std::string_view rest = full;
    while (!rest.empty()) {
        const std::size_t cut = rest.find_first_of("/\\");
        const std::string_view part = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        if (part == "..") {
            // A ".." at the root is dropped: "/site/" with "../../../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

bool has_control_char(std::string_view text) {
    for (char c : text) {
        // Where char is signed, bytes above 127 would be negative and pass for control characters
        // without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return true;
    }
    return false;
}

std::string echo(std::string_view text) {
    std::string out;
    if (text.size() > 80) {
        // 60 + 3 + 17 = 80, so a cut text never exceeds the limit.
        out.append(text.substr(0, 60)).append("...").append(text.substr(text.size() - 17));
    } else {
        out.assign(text);
    }
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) c = '?';
    }
    return out;
}

void expect_input(RunState& st, std::string_view path) {
    st.site.inputs.insert(normal_path(st.env.fs->current_dir(), path));
}

bool is_input(const RunState& st, std::string_view path) {
    return st.site.inputs.count(normal_path(st.env.fs->current_dir(), path)) > 0;
}

InputRead read_input(RunState& st, const std::string& path, std::string& out, const Origin* origin,
                     Prepared* prepared) {
    out.clear();
    if (prepared != nullptr) prepared->reset();
    if (has_control_char(path)) return InputRead::kMissing;
    FileSystem& fs = *st.env.fs;
    // A directory of that name is no file of that name, as it always was.
    if (!fs.exists(path) || fs.is_dir(path)) return InputRead::kMissing;
    // Entered before the read, so a file that exists but cannot be read still counts as an input.
    expect_input(st, path);
    std::string reason;
    Prepared unused;
    if (fs.read_prepared(path, out, prepared != nullptr ? *prepared : unused, &reason)) {
        return InputRead::kRead;
    }
    const std::string text = "Cannot read " + echo(path) + ": " + reason;
    if (origin != nullptr) {
        showmsg_at(st, *origin, text);
    } else {
        showmsg(st, text);
    }
    st.pass.input_unreadable = true;
    return InputRead::kUnreadable;
}

}  // namespace lom

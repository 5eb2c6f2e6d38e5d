#include "expansion/links.h"

#include <string>

#include "expansion/expandline.h"
#include "expansion/linecontext.h"
#include "expansion/macros.h"

namespace lom {

namespace {

// Names a page's script has already: a popup window variable of one of these names is the
// link's own property inside its handler, and the popup never opens.
constexpr std::string_view kTakenNames[] = {
    "blur",   "close",  "closed",   "document", "focus",     "frames", "history",
    "id",     "length", "location", "name",     "navigator", "open",   "opener",
    "parent", "screen", "self",     "status",   "title",     "top",    "window"};

bool is_script_name(std::string_view name) {
    auto first = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    };
    auto rest = [&](char c) { return first(c) || (c >= '0' && c <= '9'); };
    if (name.empty() || !first(name[0])) return false;
    for (char c : name) {
        if (!rest(c)) return false;
    }
    for (std::string_view taken : kTakenNames) {
        if (equals_ci(name, taken)) return false;
    }
    return true;
}

/// The window name becomes a script variable of the link's handler; a name that cannot be
/// one, or that the page already has, keeps the popup from opening.
void report_window_name(LineContext& cx, std::string_view window) {
    if (is_script_name(window)) return;
    std::string msg = "!!pop: the window name ";
    msg += window;
    msg += " is no script name, or one the page already has; the popup will not open";
    reportonce(cx, msg);
}

}  // namespace

namespace {

constexpr std::string_view kFullFeatures =
    "resizable=yes,scrollbars=yes,status=yes,toolbar=yes,location=yes,directories=yes,"
    "menubar=yes,";
constexpr std::string_view kPlainFeatures = "resizable=yes,scrollbars=yes,status=yes,";

}  // namespace

Expanded popup(LineContext& cx, const CallSite& at) {
    MacroState& m = cx.macros;
    const MacroCall call = read_call(cx, at.rest, kPopName.size());
    split_args(call.args, m.parts);
    const auto& parts = m.parts;
    std::string_view window, address, width, height, features, features_comma, link_text;
    bool has_link_text = false;
    std::string counter;
    if (parts.size() == 1 && (parts[0].starts_with("http") || contains(parts[0], ".htm") ||
                              contains(parts[0], ".asp"))) {
        features = kFullFeatures;
        address = parts[0];
        width = "800";
        height = "600";
        if (address.ends_with('!')) {
            address.remove_suffix(1);
            link_text = address;
            if (link_text.starts_with("http://")) link_text.remove_prefix(7);
            if (link_text.starts_with("www.")) link_text.remove_prefix(4);
            if (link_text.ends_with('/')) link_text.remove_suffix(1);
            has_link_text = true;
        }
        ++m.popup_counter;
        counter = "popwin" + std::to_string(m.popup_counter);
        window = counter;
    } else if (parts.size() == 2 || parts.size() == 3) {
        // Two parts have no size at all; like three, the popup cannot be made.
        reportonce(cx, "You messed up your !!pop");
        return {0, true};
    } else if (parts.size() >= 4) {
        window = parts[0];
        report_window_name(cx, window);
        address = parts[1];
        width = parts[2];
        height = parts[3];
        features = kPlainFeatures;
        if (parts.size() == 5) {
            const std::string_view last = parts[4];
            if (equals_ci(last, "full")) {
                features = kFullFeatures;
            } else if (!last.empty()) {
                features = last;
                if (!last.ends_with(',')) features_comma = ",";
            }
        }
    } else {
        std::string msg = "Something's wrong here: ";
        if (parts.empty()) {
            // Empty brackets: the call itself says more than its empty arguments.
            msg += at.rest.substr(0, kPopName.size());
            msg += ']';
        } else {
            msg += call.args;
        }
        reportonce(cx, msg);
    }
    std::string& out = m.out;
    out.assign("<a href=\"");
    out += address;
    out += "\" onClick=\"";
    out += window;
    out += "=window.open('', '";
    append_attribute_script_text(out, window);
    out += "','";
    append_attribute_script_text(out, features);
    out += features_comma;
    out += "width=";
    append_attribute_script_text(out, width);
    out += ",height=";
    append_attribute_script_text(out, height);
    out += "');";
    out += window;
    out += ".focus()\" target=\"";
    out += window;
    out += "\">";
    if (has_link_text) {
        out += link_text;
        out += "</a>";
    }
    return {call.used};
}

Expanded mailto(LineContext& cx, const CallSite& at) {
    MacroState& m = cx.macros;
    const MacroCall call = read_call(cx, at.rest, kMailtoName.size());
    std::string& out = m.out;
    out.clear();
    const std::string_view address = call.args;
    const std::size_t at_sign = address.find('@');
    if (at_sign == std::string_view::npos) return {call.used};
    const std::string_view user = address.substr(0, at_sign);
    std::string_view domain = address.substr(at_sign + 1);
    domain = domain.substr(0, domain.find('@'));
    const std::size_t dot = domain.find('.');
    if (dot == std::string_view::npos) {
        // Without a dot the address cannot be put together; the call vanishes.
        std::string msg = "No dot after the @ in the mail address: ";
        msg += address;
        reportonce(cx, msg);
        return {call.used};
    }
    const std::string_view site = domain.substr(0, dot);
    std::string_view ending = domain.substr(dot + 1);
    const bool complete = ending.ends_with('!');
    if (complete) ending.remove_suffix(1);
    // The address is put together on focus too, so that a keyboard reaches it as a pointer does.
    const std::size_t start = out.size();
    out += "this.href='mailto:";
    append_attribute_script_text(out, user);
    out += "'+'@'+'";
    append_attribute_script_text(out, site);
    out += "'+'.'+'";
    append_attribute_script_text(out, ending);
    out += "'";
    const std::string handler = out.substr(start);
    out.resize(start);
    out += "<a href=\"*\" onmouseover=\"";
    out += handler;
    out += "\" onfocus=\"";
    out += handler;
    out += "\">";
    if (complete) {
        out += user;
        out += "<!--z-->@<!--z-->";
        out += site;
        out += "<!--z-->.<!--z-->";
        out += ending;
        out += "</a>";
    }
    return {call.used};
}

Expanded swap(LineContext& cx, const CallSite& at) {
    MacroState& m = cx.macros;
    const MacroCall call = read_call(cx, at.rest, kSwapName.size());
    split_args(call.args, m.parts);
    if (m.parts.size() < 7) {
        // The missing parts are written empty.
        std::string msg =
            "!!swap needs seven parts (alias|link|image|mouse-over image|width|"
            "height|alt): ";
        msg += call.args;
        reportonce(cx, msg);
        m.parts.resize(7);
    }
    const auto& p = m.parts;
    // Two pictures of one name on a page make the name a collection to the script, and
    // neither swaps: a name used before on the page gets "_2", "_3", ... until it is new.
    std::string image = "image";
    image += p[0];
    if (!m.swap_images.insert(image).second) {
        const std::size_t base = image.size();
        for (int n = 2;; ++n) {
            image.resize(base);
            image += '_';
            image += std::to_string(n);
            if (m.swap_images.insert(image).second) break;
        }
    }
    std::string& out = m.out;
    out.assign("<a href=\"");
    out += p[1];
    out += "\" onMouseOver=\"document.";
    out += image;
    out += ".src='";
    append_attribute_script_text(out, p[3]);
    out += "'\" onMouseOut=\"document.";
    out += image;
    out += ".src='";
    append_attribute_script_text(out, p[2]);
    out += "'\"><img name=\"";
    out += image;
    out += "\" src=\"";
    out += p[2];
    out += "\" width=\"";
    out += p[4];
    out += "\" height=\"";
    out += p[5];
    out += "\" border=\"0\" alt=\"";
    out += p[6];
    out += "\"></a>";
    return {call.used};
}

}  // namespace lom

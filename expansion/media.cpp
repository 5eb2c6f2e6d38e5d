/*
 * Builds the HTML of the two Flash macros. Each expander reads its call, splits the arguments into
 * the shared `macros.parts`, takes addresses from the settings and writes its markup into the
 * shared `macros.out`, returning how many characters of the line that text replaces. Faulty calls
 * part their ways: `flash` reports them and still writes markup, while `flv` reports them and
 * leaves the line as it is.
 */
#include "expansion/media.h"

#include <optional>
#include <string>

#include "base/config.h"
#include "expansion/expandline.h"
#include "expansion/linecontext.h"
#include "expansion/macros.h"

namespace lom {

namespace {

/// The setting's value; an unset one is reported and the markup gets an empty address.
std::string setting(LineContext& cx, std::string_view key) {
    // A context without settings is treated like an unset key.
    std::optional<std::string> value;
    if (cx.env.settings != nullptr) value = cx.env.settings->get(key);
    if (value) return *value;
    std::string msg = "The setting ";
    msg += key;
    msg += " is not set in settings.ini";
    reportonce(cx, msg);
    return {};
}

}  // namespace

Expanded flash(LineContext& cx, const CallSite& at) {
    MacroState& m = cx.macros;
    // An unclosed call is still made, with arguments that run to the end of the line. For
    // "!!flash[m.swf|1|2]" the name takes 8 characters and the arguments 9, so `used` is 18 with
    // the bracket.
    const MacroCall call = read_call(cx, at.rest, kFlashName.size());
    split_args(call.args, m.parts);
    if (m.parts.size() < 3) {
        // The missing parts are written empty.
        std::string msg = "!!flash needs a movie, a width and a height: ";
        msg += call.args;
        reportonce(cx, msg);
        // Makes the three indexes below valid even for "!!flash[]", which splits into no parts at
        // all.
        m.parts.resize(3);
    }
    const std::string codebase = setting(cx, kFlashCodebase);
    const std::string download = setting(cx, kFlashDownloadPage);
    const std::string_view movie = m.parts[0], width = m.parts[1], height = m.parts[2];
    std::string& out = m.out;
    out.assign("<object width=\"");
    out += width;
    out += "\" height=\"";
    out += height;
    out += "\" codebase=\"";
    out += codebase;
    out += "#version=7,0,0,0\" classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\">\r\n";
    out += "  <param name=\"movie\" value=\"";
    out += movie;
    out += "\">\r\n";
    out += "  <param name=\"quality\" value=\"high\">\r\n";
    out += "  <param name=\"allowScriptAccess\" value=\"sameDomain\">\r\n";
    out += "  <param name=\"bgcolor\" value=\"#ffffff\">\r\n";
    out += "  <embed pluginspage=\"";
    out += download;
    out += "\" type=\"application/x-shockwave-flash\" allowscriptaccess=\"sameDomain\" width=\"";
    out += width;
    out += "\" height=\"";
    out += height;
    out += "\" bgcolor=\"#ffffff\" quality=\"high\" src=\"";
    out += movie;
    out += "\">\r\n";
    out += "</object>";
    return {call.used};
}

Expanded flv(LineContext& cx, const CallSite& at) {
    MacroState& m = cx.macros;
    // The early returns below report 0 used characters, so the caller inserts `out` without
    // removing anything. Text left from an earlier call would end up in the line.
    m.out.clear();
    const MacroCall call = read_call(cx, at.rest, kFlvName.size());
    if (!call.closed) return {};
    split_args(call.args, m.parts);
    if (m.parts.size() < 4) {
        reportonce(cx, "FLV!! is flawed");
        return {};
    }
    const std::string_view code = m.parts[0];
    std::string_view key;
    if (equals_ci(code, "mox")) {
        key = kMediaServerMox;
    } else if (equals_ci(code, "tez")) {
        key = kMediaServerTez;
    } else {
        std::string msg = "FLV!! has an unknown server code (mox or tez): ";
        msg += code;
        reportonce(cx, msg);
        return {};
    }
    // The name is joined straight to this value, which must therefore end with "/". A video "v"
    // uses "v.flv" and the still image "v.jpg" from the same place as the player.
    const std::string server = setting(cx, key);
    const std::string download = setting(cx, kFlashDownloadPage);
    const std::string_view name = m.parts[1], width = m.parts[2], height = m.parts[3];
    std::string& out = m.out;
    out.assign("<embed flashvars=\"file=");
    out += server;
    out += name;
    out += ".flv&autostart=false&image=";
    out += server;
    out += name;
    out += ".jpg\" src=\"";
    out += server;
    out += "flvplayer.swf\" width=\"";
    out += width;
    out += "\" height=\"";
    out += height;
    out += "\" bgcolor=\"#FFFFFF\" type=\"application/x-shockwave-flash\" pluginspage=\"";
    out += download;
    out += "\">";
    return {call.used};
}

}  // namespace lom

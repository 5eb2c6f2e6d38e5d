/*
 * Turns a show/hide call into a link and the start of a hidden div, and builds the script that the
 * links run. Both functions write their text into the shared macros.out, replacing what it held.
 * Each call adds its id to showhide_ids, so the script must be written after the calls it is to
 * cover; writing it empties the list.
 */
#include "expansion/showhide.h"

#include <string>

#include "expansion/expandline.h"
#include "expansion/linecontext.h"
#include "expansion/macros.h"

namespace lom {

Expanded showhide(LineContext& cx, const CallSite& at) {
    MacroState& m = cx.macros;
    const MacroCall call = read_call(cx, at.rest, kShowhideName.size());
    std::string_view id = call.args;
    std::string_view label;
    if (std::size_t bar = id.find('|'); bar != std::string_view::npos) {
        label = id.substr(bar + 1);
        // A second bar ends the label: "sh2|Less|ignored" gives id "sh2" and label "Less".
        label = label.substr(0, label.find('|'));
        id = id.substr(0, bar);
    } else {
        // The section still opens and closes; its label is empty.
        std::string msg = "!!showhide needs an id and a label (id|label): ";
        msg += call.args;
        reportonce(cx, msg);
    }
    std::string& out = m.out;
    out.assign("<a href=\"javascript:void(0)\" class=\"showhide\" onClick=\"displaySubs('");
    append_attribute_script_text(out, id);
    out += "')\">";
    out += label;
    out += "</a>\r\n<div id=\"";
    out += id;
    out += "\" style=\"display:none\">";
    if (!m.showhide_ids.empty()) m.showhide_ids += ',';
    // The quotes matter for a lone numeric id: new Array("5") holds one id, while new Array(5)
    // would make five empty slots.
    m.showhide_ids += '"';
    append_script_text(m.showhide_ids, id);
    m.showhide_ids += '"';
    return {call.used};
}

// Clicking an open section's link only hides it; otherwise every listed section is hidden before
// the clicked one is shown.
void write_showhide_script(MacroState& macros, PassState& pass) {
    std::string& text = macros.out;
    text.assign("<script type=\"text/javascript\">\r\nvar subs_array = new Array(");
    text += macros.showhide_ids;
    text +=
        ");\r\n"
        "function displaySubs(the_sub){\r\n"
        "   if (document.getElementById(the_sub).style.display==\"\"){\r\n"
        "   document.getElementById(the_sub).style.display = \"none\";return\r\n"
        "  }\r\n"
        "for (i=0;i<subs_array.length;i++){\r\n"
        "   var my_sub = document.getElementById(subs_array[i]);\r\n"
        "   my_sub.style.display = \"none\";\r\n"
        "   }\r\n"
        "document.getElementById(the_sub).style.display = \"\";\r\n"
        "}\r\n"
        "</script>";
    pass.write_line(text);
    macros.showhide_ids.clear();
}

}  // namespace lom

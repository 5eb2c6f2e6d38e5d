/*
 * Turns the shell's present state into a flat list of Shown values, built anew on each call and
 * leaving the shell unchanged. Buttons that share a place get opposite visibility from one flag,
 * so just one side stands at a time.
 */
#include "shell/mainform.h"

#include "shell/lists.h"
#include "shell/shell.h"

namespace lom {

namespace {

// Leaves `enabled` unset, so applying the entry does not undo what the toggler did to a button.
Shown standing(std::string_view name, bool visible) {
    Shown s;
    s.name = name;
    s.visible = visible;
    return s;
}

Shown enabled(std::string_view name, bool on) {
    Shown s;
    s.name = name;
    s.enabled = on;
    return s;
}

}  // namespace

std::vector<Shown> main_form_shown(const Shell& shell) {
    const bool group = shell.group_present();
    const bool pair = shell.dir_pair();
    std::vector<Shown> shown = {
        standing("Command1", !group), standing("Command10", group), standing("Command11", group),
        standing("Command6", !pair),  standing("Command8", pair),   standing("Command9", pair),
    };
    Shown ftp = standing("Command12", shell.ftp_shown());
    ftp.enabled = shell.ftp_enabled();
    shown.push_back(ftp);
    Shown new_year;
    new_year.name = "Label4";
    new_year.caption = shell.new_year_caption();
    shown.push_back(new_year);
    shown.push_back(enabled("openhtmls", group));
    shown.push_back(enabled("mnu_alltemplates", group));
    shown.push_back(enabled("mnu_kq", shell.companion_set()));

    const std::vector<JumpEntry>& jumps = shell.jumps();
    // All ten places are listed even when the jump list is shorter, so that leftover entries get
    // hidden. With two jumps, indexes 0 and 1 carry labels, and 2 to 9 are invisible without a
    // caption.
    for (int i = 0; i < kMaxJumpEntries; ++i) {
        const auto at = static_cast<std::size_t>(i);
        Shown entry = standing("mnu_jumpto", at < jumps.size());
        entry.index = i;
        if (entry.visible) entry.caption = jumps[at].label;
        shown.push_back(std::move(entry));
    }
    return shown;
}

}  // namespace lom

// The group batch over the sites of "_group.txt" and the site-map master that joins them.
#pragma once

#include <string>

namespace lom {

struct RunState;

/// Most directories one batch builds; the rest of a longer group file is reported and skipped.
constexpr int kMaxGroupDirs = 500;

/// Builds the home site (when it has both input files) and every directory of "_group.txt",
/// each as the current directory, then makes the home current again. The caller sets the
/// new-year flag around it. Nothing happens without "_group.txt".
void dogroup(RunState& st);

/// Writes "_sitemap-master.txt" from the "_sitemap.txt" files of the home site and its group;
/// returns its full path, or an empty text when there is no "_group.txt" or the write failed.
/// The caller opens the file in the editor.
std::string assemblesitemap(RunState& st);

}  // namespace lom

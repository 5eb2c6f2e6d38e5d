// Media macros: Flash movies of the site and Flash videos held on a media server.
#pragma once

#include <cstddef>
#include <string_view>

namespace lom {

struct RunState;

constexpr std::string_view kFlashName = "!!FLASH[";
constexpr std::string_view kFlvName = "!!FLV[";

/// Keys of "settings.ini": the media server of the code "mox", the one of "tez" (base URLs
/// ending with "/"), the Flash player download page and the Flash cab code base.
constexpr std::string_view kMediaServerMox = "media.mox";
constexpr std::string_view kMediaServerTez = "media.tez";
constexpr std::string_view kFlashDownloadPage = "flash.download_page";
constexpr std::string_view kFlashCodebase = "flash.codebase";

/// Each replaces the call whose name starts at `pos` in the current line.
void flash(RunState& st, std::size_t pos);
void flv(RunState& st, std::size_t pos);

}  // namespace lom

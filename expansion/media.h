// Media macros: Flash movies of the site and Flash videos held on a media server.
#pragma once

#include <string_view>

namespace lom {

struct LineContext;
struct CallSite;
struct Expanded;

constexpr std::string_view kFlashName = "!!FLASH[";
constexpr std::string_view kFlvName = "!!FLV[";

/// Keys of "settings.ini": the media server of the code "mox", the one of "tez" (base URLs
/// ending with "/"), the Flash player download page and the Flash cab code base.
constexpr std::string_view kMediaServerMox = "media.mox";
constexpr std::string_view kMediaServerTez = "media.tez";
constexpr std::string_view kFlashDownloadPage = "flash.download_page";
constexpr std::string_view kFlashCodebase = "flash.codebase";

/// Each makes the markup of the call that begins its site's rest; a video call that cannot be
/// made stays as written.
Expanded flash(LineContext& cx, const CallSite& at);
Expanded flv(LineContext& cx, const CallSite& at);

}  // namespace lom

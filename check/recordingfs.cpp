/*
 * Records a path only after its inner write succeeds, so one that failed can still be recorded
 * later.
 */
#include "check/recordingfs.h"

namespace lom {

WriteResult RecordingFileSystem::write(const std::string& path, std::string_view bytes,
                                       std::string* reason) {
    const WriteResult r = inner_.write(path, bytes, reason);
    if (r != WriteResult::kFailed && seen_.insert(path).second) written_.push_back(path);
    return r;
}

}  // namespace lom

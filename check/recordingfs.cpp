#include "check/recordingfs.h"

namespace lom {

WriteResult RecordingFileSystem::write(const std::string& path, std::string_view bytes) {
    const WriteResult r = inner_.write(path, bytes);
    if (r != WriteResult::kFailed && seen_.insert(path).second) written_.push_back(path);
    return r;
}

}  // namespace lom

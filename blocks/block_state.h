// Per-build state of the block handlers.
#pragma once

namespace lom {

struct BlockState {};

}  // namespace lom

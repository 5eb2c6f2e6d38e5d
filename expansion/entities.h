// The character entity table: Unicode characters and their HTML entity names.
#pragma once

namespace lom {}  // namespace lom

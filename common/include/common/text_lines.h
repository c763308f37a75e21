// Text blocks made of NUL-terminated lines and ended by an empty line, the
// form in which Sievra hands out the text read on each side of a document.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace common {

// A block is read no further than this many lines, so that a block
// without its empty line still ends.
inline constexpr std::size_t kMaxTextLines = 256;

// The lines of the block up to its empty line (at most kMaxTextLines);
// none for a null block.
std::vector<std::string> lines_of(const char* text);

}  // namespace common

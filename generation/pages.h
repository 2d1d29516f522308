// Asking the system for huge pages under a large buffer before it is first written.
#pragma once

#include <cstddef>

namespace tavrin {

// Buffers from this size on are worth it: a press of 100,000 numbers and more.
inline constexpr std::size_t kLargeBufferBytes = std::size_t(1) << 21;

// Asks that the whole pages in [data, data + bytes) be backed by transparent huge pages when they
// are first touched. Large work writes tens of megabytes of memory that was handed back to the
// system; faulting it in 4 KiB at a time costs more than the work. Only advice: does nothing for
// small buffers, where the system does not allow it, or on systems without it.
void AdviseLargePages(const void* data, std::size_t bytes);

} // namespace tavrin

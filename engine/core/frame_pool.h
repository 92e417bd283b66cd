#pragma once

#include <cstddef>

namespace engine::detail {

// Storage for routine frames. A match starts and ends routines every frame (pooled objects timing their
// return, waits on the data store), so frames are recycled through per-thread free lists by size class
// instead of going back to the heap. Sanitizer builds use the heap directly, so a use after free still shows.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;

}  // namespace engine::detail

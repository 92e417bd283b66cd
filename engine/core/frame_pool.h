#pragma once

#include <cstddef>

namespace engine::detail {

// Storage for routine frames, game objects and components. A match starts and ends routines every frame
// (pooled objects timing their return, waits on the data store) and makes and destroys objects all through,
// so their storage is recycled through per-thread free lists by size class instead of going back to the heap.
// Sanitizer builds use the heap directly, so a use after free still shows.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;

}  // namespace engine::detail

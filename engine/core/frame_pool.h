#pragma once

#include <cstddef>

namespace engine::detail {

// Storage for routine frames, game objects and components. A match starts and ends routines every frame
// (pooled objects timing their return, waits on the data store) and makes and destroys objects all through,
// so their storage is recycled through per-thread free lists by size class instead of going back to the heap.
// Sanitizer builds use the heap directly, so a use after free still shows.
// Routine frames and objects keep lists of their own, so storage kept for routines is not used up by the
// objects a scene makes, nor the other way round.
enum class Storage { Routines, Objects };
void* AllocateFrame(std::size_t size, Storage storage = Storage::Routines);
void FreeFrame(void* frame, std::size_t size, Storage storage = Storage::Routines) noexcept;
// Makes sure this thread holds at least `count` free routine frames of every size class up to `upTo` bytes,
// so a burst past the peak so far takes none from the heap. Nothing in sanitizer builds.
void ReserveFrames(std::size_t upTo, std::size_t count);
// Free routine frames of `size` bytes this thread holds (0 in sanitizer builds).
std::size_t FreeFrameCount(std::size_t size);

}  // namespace engine::detail

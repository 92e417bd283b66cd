/*
 * Recycles memory blocks through per-thread free lists, one for each 64-byte size class. A freed
 * block goes to the front of its list, where the next allocation of that class takes it; sizes
 * beyond the last class go straight to the heap, as everything does in an address-sanitizer build.
 */
#include "engine/core/frame_pool.h"

#include <algorithm>
#include <array>
#include <new>

namespace engine::detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled; larger ones are rare

struct FreeBlock {
  FreeBlock* next;
};

// One thread's free lists. A frame freed on another thread than the one that made it joins that thread's
// lists, which is harmless: blocks of one class are interchangeable.
struct FreeLists {
  std::array<FreeBlock*, kClasses> heads{};
  ~FreeLists() {
    for (FreeBlock* head : heads) {
      while (head != nullptr) {
        FreeBlock* next = head->next;
        ::operator delete(head);
        head = next;
      }
    }
  }
};

FreeLists& Lists(Storage storage = Storage::Routines) {
  thread_local FreeLists lists[2];
  return lists[storage == Storage::Routines ? 0 : 1];
}

// Sizes 1 to 64 give class 0, 65 gives 1 and 2048 gives 31, the last. Size 0 wraps round to a huge
// value, which counts as too large to pool.
std::size_t ClassOf(std::size_t size) {
  return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* AllocateFrame(std::size_t size, Storage storage) {
  const std::size_t c = ClassOf(size);
  if (!kPooled || c >= kClasses) return ::operator new(size);
  FreeBlock*& head = Lists(storage).heads[c];
  if (head != nullptr) {
    FreeBlock* block = head;
    head = block->next;
    return block;
  }
  // Allocates the full class size, since the block may later serve any size of its class.
  return ::operator new((c + 1) * kGranule);
}

// The size must fall in the class used at allocation, or a later taker could get too small a
// block.
void FreeFrame(void* frame, std::size_t size, Storage storage) noexcept {
  const std::size_t c = ClassOf(size);
  if (!kPooled || c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* block = static_cast<FreeBlock*>(frame);
  FreeBlock*& head = Lists(storage).heads[c];
  block->next = head;
  head = block;
}

void ReserveFrames(std::size_t upTo, std::size_t count) {
  // Zero must stop here: its wrapped class would be clamped to the last one and every list filled.
  if (!kPooled || upTo == 0) return;
  const std::size_t last = std::min(ClassOf(upTo), kClasses - 1);
  for (std::size_t c = 0; c <= last; ++c) {
    std::size_t held = 0;
    for (FreeBlock* b = Lists().heads[c]; b != nullptr && held < count; b = b->next) ++held;
    for (; held < count; ++held) FreeFrame(::operator new((c + 1) * kGranule), (c + 1) * kGranule);
  }
}

std::size_t FreeFrameCount(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (!kPooled || c >= kClasses) return 0;
  std::size_t held = 0;
  for (FreeBlock* b = Lists().heads[c]; b != nullptr; b = b->next) ++held;
  return held;
}

}  // namespace engine::detail

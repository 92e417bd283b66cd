#include "engine/core/frame_pool.h"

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

FreeLists& Lists() {
  thread_local FreeLists lists;
  return lists;
}

std::size_t ClassOf(std::size_t size) {
  return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* AllocateFrame(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (!kPooled || c >= kClasses) return ::operator new(size);
  FreeBlock*& head = Lists().heads[c];
  if (head != nullptr) {
    FreeBlock* block = head;
    head = block->next;
    return block;
  }
  return ::operator new((c + 1) * kGranule);
}

void FreeFrame(void* frame, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  if (!kPooled || c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* block = static_cast<FreeBlock*>(frame);
  FreeBlock*& head = Lists().heads[c];
  block->next = head;
  head = block;
}

}  // namespace engine::detail

#pragma once

#include <utility>
#include <vector>

namespace engine {

// Scratch buffers that keep their capacity from one use to the next, so work repeated every frame (the
// targets of a callback, the arguments of a remote call) allocates nothing once warmed up. A buffer is taken
// for the length of one call and given back when its lease ends; a call made while another holds a buffer
// (a handler that calls on) takes one of its own. A buffer comes back as its last user left it: callers that
// want it empty clear it.
template <class Buffer>
class ReusedBuffers {
 public:
  class Lease {
   public:
    Lease(ReusedBuffers& owner, Buffer buffer) : owner_(owner), buffer_(std::move(buffer)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { owner_.spare_.push_back(std::move(buffer_)); }

    Buffer& operator*() { return buffer_; }
    Buffer* operator->() { return &buffer_; }

   private:
    ReusedBuffers& owner_;
    Buffer buffer_;
  };

  Lease Take() {
    Buffer buffer;
    if (!spare_.empty()) {
      buffer = std::move(spare_.back());
      spare_.pop_back();
    }
    return Lease(*this, std::move(buffer));
  }

 private:
  std::vector<Buffer> spare_;
};

}  // namespace engine

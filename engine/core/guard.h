#pragma once

#include <utility>

namespace engine {

class Component;
class World;

namespace detail {

// Logs the exception being handled (call it only inside a catch block).
void ReportException(World& world, const char* where, const Component* component);

// Runs one call into game code. An exception it throws is logged and stops there: it never unwinds through
// the frame loop, which would leave the world half-stepped. Returns false when it threw.
template <class F>
bool Guarded(World& world, const char* where, const Component* component, F&& call) {
  try {
    std::forward<F>(call)();
    return true;
  } catch (...) {
    ReportException(world, where, component);
    return false;
  }
}

}  // namespace detail
}  // namespace engine

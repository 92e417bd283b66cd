/*
 * Keeps one pool of reusable change sets per property key and per thread, creating a pool when its
 * key is first asked for.
 */
#include "game/network/property_changes.h"

#include <functional>
#include <map>

namespace brontel {

engine::ReusedBuffers<net::Table>& PropertyChanges::SetsOf(std::string_view key) {
  // Map nodes do not move, so a returned reference survives later insertions; std::less<> allows
  // lookup without building a string.
  thread_local std::map<std::string, engine::ReusedBuffers<net::Table>, std::less<>> byKey;
  auto it = byKey.find(key);
  if (it == byKey.end()) it = byKey.emplace(std::string(key), engine::ReusedBuffers<net::Table>()).first;
  return it->second;
}

}  // namespace brontel

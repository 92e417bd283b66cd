#pragma once

#include <string>
#include <string_view>

#include "engine/core/reused_buffers.h"
#include "services/net/value.h"
#include "services/net/value_convert.h"

namespace brontel {

// One-entry change sets for property writes, kept per key: a property written again and again (a tank's
// health on every hit, the score on every kill) reuses its set's entry, and an array its capacity, instead
// of building a new table each time. A write made while another of the same key is being delivered gets a
// set of its own.
class PropertyChanges {
 public:
  // Calls send with the change set {key: value}.
  template <class T, class Send>
  static void Write(std::string_view key, const T& value, Send&& send) {
    auto lease = SetsOf(key).Take();
    net::Table& changes = *lease;
    if (changes.empty()) changes.Set(std::string(key), net::Value());
    net::AssignValue(changes.begin()->second, value);
    send(static_cast<const net::Table&>(changes));
  }

 private:
  static engine::ReusedBuffers<net::Table>& SetsOf(std::string_view key);
};

}  // namespace brontel

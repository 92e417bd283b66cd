#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "services/net/room_player.h"
#include "services/net/value.h"
#include "services/net/value_convert.h"

namespace net {

class NetworkView;

// Who sent a remote call or a state and when (server time in seconds).
struct NetworkMessageInfo {
  RoomPlayer sender;
  double timestamp = 0.0;
  NetworkView* view = nullptr;
};

// One state message of a view: written by the device in charge of the view, read in the same order on the
// copies. Reading past the end or reading another type gives the default value and marks the stream bad.
class NetworkStream {
 public:
  explicit NetworkStream(bool writing) : writing_(writing) {}
  NetworkStream(std::vector<Value> values) : writing_(false), values_(std::move(values)) {}

  bool isWriting() const { return writing_; }
  bool isReading() const { return !writing_; }

  template <class T>
  void SendNext(T&& value) {
    values_.push_back(ToValue(std::forward<T>(value)));
  }
  Value ReceiveNext() { return read_ < values_.size() ? values_[read_++] : (bad_ = true, Value()); }
  // Reads the next value as T; false (out untouched) when it is missing or of another type.
  template <class T>
  bool Receive(T& out) {
    if (read_ >= values_.size() || !FromValue(values_[read_], out)) {
      bad_ = true;
      return false;
    }
    ++read_;
    return true;
  }
  template <class T>
  T ReceiveNext() {
    T out{};
    Receive(out);
    return out;
  }

  std::size_t count() const { return values_.size(); }
  bool bad() const { return bad_; }
  std::vector<Value>& values() { return values_; }

 private:
  bool writing_;
  std::vector<Value> values_;
  std::size_t read_ = 0;
  bool bad_ = false;
};

// A component whose state a NetworkView streams: listed in the view's observed components.
class Observable {
 public:
  virtual ~Observable() = default;
  virtual void OnSerializeView(NetworkStream& stream, const NetworkMessageInfo& info) = 0;
};

}  // namespace net

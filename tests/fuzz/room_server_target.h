#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "services/net/room_server.h"
#include "services/net/state_codec.h"

namespace net::fuzz {

// Reads the fuzzer's bytes as a script; past the end every read gives zero.
class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t Short() {
    const std::uint8_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  std::string Text(std::size_t max) {
    std::size_t n = Byte() % (max + 1);
    std::string s;
    for (std::size_t i = 0; i < n && !done(); ++i) s.push_back(static_cast<char>(Byte()));
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Small limits, so a short script can reach every budget.
inline ServerSettings FuzzSettings() {
  ServerSettings s;
  s.maxPacketBytes = 4096;
  s.maxWaitingDataBytes = 8192;
  s.maxPeers = 8;
  s.maxConnectionsPerAddress = 4;
  s.maxRooms = 3;
  s.maxPlayersPerRoom = 4;
  s.maxBufferedPerRoom = 64;
  s.decode.maxTextBytes = 64;
  s.decode.maxArrayItems = 256;
  s.decode.maxTableEntries = 16;
  s.maxPropertyBytes = 1024;
  s.maxRoomBytes = 16 * 1024;
  s.maxQueuedBytesPerConnection = 24 * 1024;
  s.maxServerBytes = 48 * 1024;
  s.maxRefusalsInARow = 4;
  s.rpc = {20, 40};
  s.properties = {10, 20};
  s.streams = {20, 40};
  return s;
}

inline Value FuzzValue(Script& in) {
  switch (in.Byte() % 7) {
    case 0:
      return Value(static_cast<std::int32_t>(in.Short()));
    case 1:
      return Value(in.Text(80));
    case 2:
      return Value(std::vector<std::int32_t>(in.Short() % 257, 7));
    case 3:
      return Value(std::vector<engine::Vector3>(in.Byte(), engine::Vector3{1, 2, 3}));
    case 4: {
      Table t;
      std::string key = in.Text(4);  // each read its own statement: the script's order is fixed
      t.Set(key, Value(in.Text(16)));
      return Value(t);
    }
    case 5:
      return Value(nullptr);
    default:
      return Value(true);
  }
}

// One client request built from the script: a type the client may send and fields drawn from the bytes.
inline Message FuzzMessage(Script& in) {
  Message m;
  m.type = static_cast<MsgType>(1 + in.Byte() % 15);
  m.actor = in.Byte() % 6;
  m.viewId = (in.Byte() % 5) * 1000;
  m.viewId += in.Byte() % 4;
  m.target = static_cast<RpcTarget>(in.Byte() % kRpcTargetCount);
  m.code = in.Byte();
  m.maxPlayers = in.Byte() % 6;
  m.name = in.Byte() % 2 ? std::string("1.0") : in.Text(8);
  m.text = in.Text(8);
  for (int n = in.Byte() % 4; n > 0; --n) {
    std::string key = "k" + std::to_string(in.Byte() % 24);
    m.props.Set(key, FuzzValue(in));
  }
  for (int n = in.Byte() % 4; n > 0; --n) m.args.push_back(FuzzValue(in));
  // Type 1 stands for the hello of this protocol version; a code byte of 250 or more makes it one of
  // version 1 (even) or of the drawn version (odd), which the server refuses.
  if (m.type == MsgType::HelloV1 && (m.code < 250 || m.code % 2 == 1)) {
    m.type = MsgType::Hello;
    if (m.code < 250) m.code = kProtocolVersion;
  }
  // A state message for the drawn view and the next one, its values the drawn arguments.
  if (m.type == MsgType::Stream) {
    ViewState state{m.viewId, {}};
    EncodeState(m.args, {}, state.bytes);
    m.states = {state, {m.viewId + 1, state.bytes}};
  }
  return m;
}

// Runs a script of connections, requests, deliveries and time against a room server and checks its books
// after every step: the budgeted bytes match a recount, and neither the server nor any connection goes past
// its budget. Aborts on a breach, so the fuzzer and the replay test both see it.
inline void CheckRoomServer(const std::uint8_t* data, std::size_t size) {
  const ServerSettings settings = FuzzSettings();
  // BRONTEL_FUZZ_LOG=1 shows the server's log, to see what a seed reaches.
  static const bool show = std::getenv("BRONTEL_FUZZ_LOG") != nullptr;
  RoomServer server(settings,
                    show ? [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
                         : std::function<void(const std::string&)>{});
  Script in(data, size);
  std::int64_t now = 0;
  std::vector<bool> connected(8, false);
  std::vector<OutPacket> out;
  std::vector<ClosedPeer> closed;
  for (int step = 0; step < 4096 && !in.done(); ++step) {
    const std::uint8_t op = in.Byte();
    const PeerId peer = 1 + op % 8;
    std::vector<std::uint8_t> bytes;
    switch ((op >> 3) % 6) {
      case 0:
        if (!connected[peer - 1])
          connected[peer - 1] = server.OnConnect(peer, peer % 3, "fuzz", now) == CloseReason::None;
        break;
      case 1:
      case 2: {
        std::vector<Message> batch(1 + in.Byte() % 8);
        for (auto& m : batch) m = FuzzMessage(in);
        for (const auto& m : batch) EncodeMessage(m, bytes);
        server.OnReceive(peer, bytes, now);
        break;
      }
      case 3:
        for (int n = in.Byte(); n > 0 && !in.done(); --n) bytes.push_back(in.Byte());
        server.OnReceive(peer, bytes, now);
        break;
      case 4:
        now += in.Short();
        server.Update(now);
        break;
      case 5:
        if (connected[peer - 1]) server.OnDisconnect(peer, now);
        connected[peer - 1] = false;
        break;
    }
    // Every other step the transport hands everything over, except to peer 8, which never reads.
    if (step % 2 == 1) {
      out.clear();
      server.TakeOutgoing(out);
      for (const auto& p : out)
        for (PeerId to : p.peers)
          if (to != 8) server.OnDelivered(to, p.bytes.size());
      closed.clear();
      server.TakeClosed(closed);
      for (const auto& c : closed) {
        server.OnDisconnect(c.peer, now);
        connected[c.peer - 1] = false;
      }
    }
    // The recount encodes every buffered call: now and then, and once at the end.
    if (step % 16 == 0 && server.budgetedBytes() != server.RecountBudgetedBytes()) std::abort();
    std::size_t queued = 0;
    for (PeerId p = 1; p <= 8; ++p) {
      if (server.queuedBytes(p) > settings.maxQueuedBytesPerConnection) std::abort();
      queued += server.queuedBytes(p);
    }
    // What rooms keep stays within the server's budget; only nicknames and lobby keys, a few bytes each, are
    // taken without asking it.
    if (server.budgetedBytes() - queued > settings.maxServerBytes + 4096) std::abort();
    if (server.largestRoomBytes() > settings.maxRoomBytes + 4096) std::abort();
  }
  if (server.budgetedBytes() != server.RecountBudgetedBytes()) std::abort();
}

}  // namespace net::fuzz

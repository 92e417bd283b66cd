/*
 * Runs each libFuzzer input as a room server script, aborting on a breach.
 */
#include "room_server_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  net::fuzz::CheckRoomServer(data, size);
  return 0;
}

/*
 * Passes each libFuzzer input to the backend request check, which aborts on a breach.
 */
#include "backend_request_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  backend::fuzz::CheckBackendRequest(data, size);
  return 0;
}

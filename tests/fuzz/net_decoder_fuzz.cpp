/*
 * Passes each libFuzzer input to the decoder check, which aborts on a breach.
 */
#include "net_decoder_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  net::fuzz::CheckDecoder(data, size);
  return 0;
}

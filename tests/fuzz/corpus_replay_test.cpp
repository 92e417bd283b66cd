/*
 * Replays the stored corpus through the same check functions the fuzzers call, so ordinary test
 * runs cover those inputs without libFuzzer. Each target is one test parameter, and its name
 * selects the folder to read. A breach aborts the whole test process rather than failing one
 * expectation.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backend_request_target.h"
#include "geoip_reply_target.h"
#include "net_decoder_target.h"
#include "room_server_target.h"

namespace {

struct Target {
  const char* name;  // its folder under tests/fuzz/corpus
  void (*check)(const std::uint8_t*, std::size_t);
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Target& target, std::ostream* os) {
  *os << target.name;
}

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

// Every seed and every input that once made a fuzzer fail runs here on each test run.
TEST_P(FuzzCorpus, Replays) {
  const char* source = std::getenv("BRONTEL_SOURCE_DIR");
  // Stops here when the variable is unset, since a path cannot be built from a null pointer.
  ASSERT_NE(source, nullptr);
  std::filesystem::path dir = std::filesystem::path(source) / "tests/fuzz/corpus" / GetParam().name;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    GetParam().check(bytes.data(), bytes.size());
    ++files;
  }
  // Without this count an empty folder would pass having checked nothing.
  EXPECT_GT(files, 0) << "no corpus in " << dir;
}

// The name also becomes the test's suffix, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(Target{"net_decoder", net::fuzz::CheckDecoder},
                                           Target{"room_server", net::fuzz::CheckRoomServer},
                                           Target{"backend_request", backend::fuzz::CheckBackendRequest},
                                           Target{"geoip_reply", web::fuzz::CheckGeoIpReply}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

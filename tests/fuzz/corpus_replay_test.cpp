#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "net_decoder_target.h"

namespace {

// Every seed and every input that once made the fuzzer fail runs here on each test run.
TEST(FuzzCorpus, NetDecoderReplays) {
  const char* source = std::getenv("BRONTEL_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::filesystem::path dir = std::filesystem::path(source) / "tests/fuzz/corpus/net_decoder";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    net::fuzz::CheckDecoder(bytes.data(), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0) << "no corpus in " << dir;
}

}  // namespace

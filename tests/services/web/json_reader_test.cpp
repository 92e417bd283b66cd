/*
 * Reads JSON text into a struct bound with BRONTEL_JSON_FIELDS and checks which inputs fill it,
 * which leave defaults alone and which are refused with a message.
 */
#include "services/web/json_reader.h"

#include <gtest/gtest.h>

namespace {

// `level` starts at a non-zero default so that a kept default can be told from a zeroed field.
struct Sample {
  std::string countryCode;
  std::string lat;
  int level = 7;
  std::int64_t big = 0;
  bool flag = false;
  double ratio = 0;
  BRONTEL_JSON_FIELDS(Sample, countryCode, lat, level, big, flag, ratio)
};

TEST(JsonReader, ReadsBoundKeysAndKeepsDefaultsForTheRest) {
  // The number 37.5 lands in a string field as "37.5", 5000000000 needs more than 32 bits, and
  // null leaves `level` at 7.
  auto read = web::JsonReader::Read<Sample>(
      R"({"countryCode":"KR","lat":37.5,"big":5000000000,"flag":true,"ratio":2,"unknown":[1,{}],"level":null})");
  ASSERT_TRUE(read) << read.status().message();
  EXPECT_EQ(read.value().countryCode, "KR");
  EXPECT_EQ(read.value().lat, "37.5");
  EXPECT_EQ(read.value().level, 7);
  EXPECT_EQ(read.value().big, 5000000000);
  EXPECT_TRUE(read.value().flag);
  EXPECT_DOUBLE_EQ(read.value().ratio, 2.0);

  auto empty = web::JsonReader::Read<Sample>("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.value().countryCode, "");
}

TEST(JsonReader, RefusesWhatDoesNotFit) {
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // 4294967296 is 2^32 and would wrap to 0 in a 32-bit int; 18446744073709551615 is 2^64 - 1,
  // beyond int64. Both must be refused, not truncated.
  const char* cases[] = {
      "",
      "not json",
      R"({"countryCode":"KR")",
      "[1,2]",
      "\"text\"",
      "42",
      "null",
      R"({"countryCode":{"a":1}})",
      R"({"countryCode":["KR"]})",
      R"({"countryCode":true})",
      R"({"level":"3"})",
      R"({"level":1.5})",
      R"({"level":4294967296})",
      R"({"big":18446744073709551615})",
      R"({"flag":1})",
      R"({"ratio":"1"})",
      deep.c_str(),
  };
  for (const char* text : cases) {
    auto read = web::JsonReader::Read<Sample>(text);
    EXPECT_FALSE(read) << text;
    EXPECT_FALSE(read.status().message().empty()) << text;
  }
}

}  // namespace

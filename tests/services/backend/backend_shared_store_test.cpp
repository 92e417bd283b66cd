// Two services on one store, as two backend processes on one database are: each has its own locks, so only
// the store keeps their saves from overwriting each other.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/service_stack.h"

namespace backend::testing {
namespace {

using nlohmann::json;

class SharedStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override { BRONTEL_REQUIRE_STORE(GetParam()); }

  TempDir dir;
  std::string location = TestStoreLocation(GetParam(), dir.path / "backend.sqlite");
  EmbeddedTransport first{OpenTestStore(location, dir.path / "backend.sqlite"), BackendServiceConfig{}};
  EmbeddedTransport second{OpenTestStore(location, dir.path / "backend.sqlite"), BackendServiceConfig{}};

  static json Body(const ApiReply& reply) { return json::parse(reply.body, nullptr, false); }
};

// A notification sent through one process waits in the store: the device fetches it through the other,
// once.
TEST_P(SharedStoreTest, ANotificationSentThroughOneIsFetchedThroughTheOther) {
  const std::string credential =
      Body(first.Call(ApiRequest{"POST", "/v1/installations",
                                 R"({"deviceId": "phone", "applicationId": "a"})", ""}))["deviceCredential"];
  ASSERT_FALSE(credential.empty());
  EXPECT_FALSE(first.service().SendNotification("phone", "hello"));
  const ApiRequest fetch{"POST", "/v1/installations/notifications", "{}", "", credential};
  EXPECT_EQ(Body(second.Call(fetch))["notifications"], json::array({"hello"}));
  EXPECT_EQ(Body(first.Call(fetch))["notifications"], json::array());
}

TEST_P(SharedStoreTest, ConcurrentSavesThroughBothKeepEveryChange) {
  const json up = {{"userName", "shared"}, {"email", "s@mail.test"}, {"password", "pw"}};
  const json made = Body(first.Call(ApiRequest{"POST", "/v1/users", up.dump(), ""}));
  const std::string token = made["sessionToken"];
  const std::string userPath = "/v1/users/" + made["user"]["id"].get<std::string>();
  const std::string credential = Body(first.Call(ApiRequest{
      "POST", "/v1/installations", R"({"deviceId": "d", "applicationId": "a"})", ""}))["deviceCredential"];
  const json record =
      Body(first.Call(ApiRequest{"POST", "/v1/classes/Garage", R"({"fields": {}})", "", credential}));
  const std::string recordPath = "/v1/classes/Garage/" + record["object"]["id"].get<std::string>();

  // Each thread owns one field of the user and one of the record, and sets it several times through either
  // service; at the end every field holds its last value.
  constexpr int kThreads = 8, kRounds = 6;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 1; r <= kRounds; ++r) {
        EmbeddedTransport& via = (t + r) % 2 == 0 ? first : second;
        const json change = {{"fields", {{"k" + std::to_string(t), r}}}};
        EXPECT_EQ(via.Call(ApiRequest{"PUT", userPath, change.dump(), token}).status, 200);
        EXPECT_EQ(via.Call(ApiRequest{"PUT", recordPath, change.dump(), "", credential}).status, 200);
      }
    });
  }
  for (auto& th : threads) th.join();

  const json user = Body(second.Call(ApiRequest{"GET", userPath, "", token}))["user"]["fields"];
  const json fields = Body(first.Call(ApiRequest{"GET", recordPath, ""}))["object"]["fields"];
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(user.value("k" + std::to_string(t), 0), kRounds) << user;
    EXPECT_EQ(fields.value("k" + std::to_string(t), 0), kRounds) << fields;
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, SharedStoreTest, ::testing::Values(StoreKind::kSqlite, StoreKind::kPostgres),
                         [](const auto& row) { return StoreName(row.param); });

}  // namespace
}  // namespace backend::testing

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "support/service_stack.h"

namespace backend::testing {
namespace {

using nlohmann::json;

class BackendLimitsTest : public ::testing::TestWithParam<StackParam> {
 protected:
  void SetUp() override { BRONTEL_REQUIRE_STORE(GetParam().store); }

  TempDir dir;
  std::filesystem::path db = dir.path / "backend.sqlite";
  ServiceStack stack{GetParam(), db};

  ServiceStack::Reply SignUp(const std::string& name, const std::string& password) {
    return stack.Call("POST", "/v1/users",
                      {{"userName", name}, {"email", name + "@mail.test"}, {"password", password}});
  }
  ServiceStack::Reply LogIn(const std::string& name, const std::string& password) {
    return stack.Call("POST", "/v1/login", {{"userName", name}, {"password", password}});
  }
  ServiceStack::Reply ChangePassword(const ServiceStack::Reply& session, const std::string& current,
                                     const std::string& next) {
    return stack.Call("PUT", "/v1/users/" + session.body["user"]["id"].get<std::string>() + "/password",
                      {{"currentPassword", current}, {"newPassword", next}},
                      session.body["sessionToken"].get<std::string>());
  }
};

TEST_P(BackendLimitsTest, PasswordChangeKeepsThisSessionAndClosesTheOthers) {
  const auto up = SignUp("tanker", "old-pw");
  ASSERT_EQ(up.status, 201);
  const auto other = LogIn("tanker", "old-pw");
  const auto bob = SignUp("bob", "bob-pw");
  ASSERT_EQ(other.status, 200);

  EXPECT_EQ(ChangePassword(up, "wrong", "new-pw").body["code"], "E401002");
  EXPECT_EQ(ChangePassword(up, "old-pw", "").body["code"], "E400003");
  // Another user's record names the wrong id for this session.
  EXPECT_EQ(stack
                .Call("PUT", "/v1/users/" + bob.body["user"]["id"].get<std::string>() + "/password",
                      {{"currentPassword", "old-pw"}, {"newPassword", "x"}},
                      up.body["sessionToken"].get<std::string>())
                .body["code"],
            "E403001");
  EXPECT_EQ(stack
                .Call("PUT", "/v1/users/" + up.body["user"]["id"].get<std::string>() + "/password",
                      {{"currentPassword", "old-pw"}, {"newPassword", "x"}})
                .body["code"],
            "E401001");

  ASSERT_EQ(ChangePassword(up, "old-pw", "new-pw").status, 200);
  EXPECT_EQ(LogIn("tanker", "old-pw").body["code"], "E401002");
  EXPECT_EQ(LogIn("tanker", "new-pw").status, 200);
  const std::string path = "/v1/users/" + up.body["user"]["id"].get<std::string>();
  EXPECT_EQ(stack.Call("GET", path, nullptr, up.body["sessionToken"]).status, 200);
  EXPECT_EQ(stack.Call("GET", path, nullptr, other.body["sessionToken"]).body["code"], "E401001");
  EXPECT_EQ(LogIn("bob", "bob-pw").status, 200);
}

TEST_P(BackendLimitsTest, RecordsAreCappedInBytesAndFindsArePaged) {
  // Forty records of about 40 KB: 1.6 MB in all, more than one reply's 1 MiB budget.
  const std::string big(40 * 1000, 'x');
  for (int i = 0; i < 40; ++i) {
    stack.clockMs += 1;
    json fields = {{"n", i}};
    for (int k = 0; k < 10; ++k) fields["t" + std::to_string(k)] = big.substr(0, 4000);
    ASSERT_EQ(stack.Call("POST", "/v1/classes/Big", {{"fields", fields}}).status, 201);
  }
  // A record over 64 KiB cannot come in one body (E413001); nor can updates grow one past the cap.
  json huge;
  for (int k = 0; k < 17; ++k) huge["t" + std::to_string(k)] = big.substr(0, 4000);
  EXPECT_EQ(stack.Call("POST", "/v1/classes/Big", {{"fields", huge}}).body["code"], "E413001");
  const auto small = stack.Call("POST", "/v1/classes/Big", {{"fields", {{"n", 99}}}});
  ASSERT_EQ(small.status, 201);
  json grow;
  for (int k = 0; k < 9; ++k) grow["u" + std::to_string(k)] = big.substr(0, 4000);
  const std::string smallPath = "/v1/classes/Big/" + small.body["object"]["id"].get<std::string>();
  ASSERT_EQ(stack.Call("PUT", smallPath, {{"fields", grow}}).status, 200);
  EXPECT_EQ(stack.Call("PUT", smallPath, {{"fields", grow}}).status, 200);  // same keys: same size
  json more;
  for (int k = 0; k < 9; ++k) more["v" + std::to_string(k)] = big.substr(0, 4000);
  EXPECT_EQ(stack.Call("PUT", smallPath, {{"fields", more}}).body["code"], "E413002");
  ASSERT_EQ(stack.Call("DELETE", smallPath).status, 200);

  std::vector<int> seen;
  json query = {{"orderByDescending", "n"}};
  for (int page = 0; page < 10; ++page) {
    const auto found = stack.Call("POST", "/v1/classes/Big/find", query);
    ASSERT_EQ(found.status, 200);
    std::string text = found.body.dump();
    EXPECT_LE(text.size(), 1024u * 1024u + 4096u);
    for (const auto& o : found.body["objects"]) seen.push_back(o["fields"]["n"].get<int>());
    if (!found.body.contains("nextSkip")) break;
    query["skip"] = found.body["nextSkip"];
  }
  ASSERT_EQ(seen.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(seen[i], 39 - i);
}

TEST_P(BackendLimitsTest, NulByteInABodyIsMalformed) {
  const std::string body = std::string(R"({"userName": "nul)") + '\0' + R"(", "password": "x"})";
  const auto reply = stack.CallRaw("POST", "/v1/login", body);
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.body["code"], "E400001");
}

// Devices on one service: anyone reads, only the creating device writes.
TEST_P(BackendLimitsTest, OnlyTheCreatingDeviceChangesOrDeletesARecord) {
  const std::string mine = stack.RegisterDevice("device-a");
  const std::string theirs = stack.RegisterDevice("device-b");
  ASSERT_FALSE(mine.empty());
  ASSERT_NE(mine, theirs);
  const auto made =
      stack.CallAs(mine, "POST", "/v1/classes/Ranking", {{"fields", {{"name", "a"}, {"score", 1}}}});
  ASSERT_EQ(made.status, 201);
  const std::string path = "/v1/classes/Ranking/" + made.body["object"]["id"].get<std::string>();

  // Registering again under device a's identifier gives a new credential, not device a's records.
  const std::string impostor = stack.RegisterDevice("device-a");
  for (const std::string& other : {theirs, impostor}) {
    EXPECT_EQ(stack.CallAs(other, "PUT", path, {{"fields", {{"score", 999}}}}).body["code"], "E403001");
    EXPECT_EQ(stack.CallAs(other, "DELETE", path).body["code"], "E403001");
  }
  for (const std::string& none : {std::string(), std::string("forged-credential")}) {
    EXPECT_EQ(stack.CallAs(none, "PUT", path, {{"fields", {{"score", 999}}}}).body["code"], "E401003");
    EXPECT_EQ(stack.CallAs(none, "DELETE", path).body["code"], "E401003");
    EXPECT_EQ(stack.CallAs(none, "POST", "/v1/classes/Ranking", {{"fields", json::object()}}).body["code"],
              "E401003");
  }
  EXPECT_EQ(stack.CallAs("", "GET", path).body["object"]["fields"]["score"], 1);

  // A device that registers again with its credential keeps it.
  const auto again =
      stack.CallAs(mine, "POST", "/v1/installations", {{"deviceId", "device-a"}, {"applicationId", "t"}});
  ASSERT_EQ(again.status, 200);
  EXPECT_FALSE(again.body.contains("deviceCredential"));
  EXPECT_EQ(stack.CallAs(mine, "PUT", path, {{"fields", {{"score", 2}}}}).status, 200);
  EXPECT_EQ(stack.CallAs(mine, "DELETE", path).status, 200);
  EXPECT_EQ(stack.CallAs(mine, "GET", path).body["code"], "E404001");
}

INSTANTIATE_TEST_SUITE_P(Stacks, BackendLimitsTest, ::testing::ValuesIn(AllStacks()), StackName);

// The throttle, with callers at chosen addresses (the router passes the address on as the HTTP server does).
class BackendThrottleTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override { BRONTEL_REQUIRE_STORE(GetParam()); }

  TempDir dir;
  std::string location = TestStoreLocation(GetParam(), dir.path / "backend.sqlite");
  EmbeddedTransport service{OpenTestStore(location, dir.path / "backend.sqlite"), BackendServiceConfig{}};

  std::string LogIn(const std::string& name, const std::string& password, const std::string& address) {
    const json body = {{"userName", name}, {"password", password}};
    const ApiReply reply = service.Call(ApiRequest{"POST", "/v1/login", body.dump(), "", "", address});
    return reply.status == 200 ? "ok" : json::parse(reply.body)["code"].get<std::string>();
  }
  std::int64_t Rows() {
    std::int64_t rows = -1;
    EXPECT_EQ(store().CountAttempts(&rows), StoreStatus::kOk);
    return rows;
  }
  Store& store() { return *store_; }

 private:
  std::unique_ptr<Store> store_ = OpenTestStore(location, dir.path / "backend.sqlite");
};

TEST_P(BackendThrottleTest, ParallelGuessesGetFiveChecksAndAStrangerCannotLockThePlayerOut) {
  const json up = {{"userName", "victim"}, {"email", "v@mail.test"}, {"password", "right"}};
  ASSERT_EQ(service.Call(ApiRequest{"POST", "/v1/users", up.dump(), ""}).status, 201);

  std::atomic<int> wrong{0}, throttled{0};
  std::vector<std::thread> guessers;
  for (int i = 0; i < 50; ++i) {
    guessers.emplace_back([&] {
      const std::string code = LogIn("victim", "guess", "203.0.113.7");
      if (code == "E401002") ++wrong;
      if (code == "E429002") ++throttled;
    });
  }
  for (auto& t : guessers) t.join();
  EXPECT_EQ(wrong.load(), 5);
  EXPECT_EQ(throttled.load(), 45);
  EXPECT_EQ(LogIn("victim", "right", "203.0.113.7"), "E429002");
  // The player, elsewhere, is not locked out by the stranger's guesses.
  EXPECT_EQ(LogIn("victim", "right", "198.51.100.2"), "ok");
  EXPECT_EQ(LogIn("victim", "right", ""), "ok");

  // Per address: ten failures over any names, then even a new name is refused from there.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(LogIn("someone" + std::to_string(i), "x", "203.0.113.8"), "E401002");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(LogIn("victim", "x" + std::to_string(i), "203.0.113.8"), "E401002");
  EXPECT_EQ(LogIn("fresh", "x", "203.0.113.8"), "E429002");
  EXPECT_EQ(LogIn("victim", "right", "203.0.113.9"), "ok");
}

TEST_P(BackendThrottleTest, OversizedNamesCostNothingAndTheTableIsBounded) {
  const std::string longName(60 * 1000, 'n');
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(LogIn(longName + std::to_string(i), "x", "203.0.113.7"), "E400002");
  }
  EXPECT_EQ(LogIn("name", std::string(129, 'p'), "203.0.113.7"), "E400003");
  EXPECT_EQ(Rows(), 0);

  // Many addresses: each failure is two fixed-size rows, and the table never passes its cap.
  BackendServiceConfig config;
  config.maxTrackedLoginAttempts = 41;
  TempDir other;
  const std::string otherLocation = TestStoreLocation(GetParam(), other.path / "backend.sqlite");
  EmbeddedTransport capped(OpenTestStore(otherLocation, other.path / "backend.sqlite"), config);
  for (int i = 0; i < 30; ++i) {
    const json body = {{"userName", "u" + std::to_string(i)}, {"password", "x"}};
    capped.Call(ApiRequest{"POST", "/v1/login", body.dump(), "", "", "10.0.0." + std::to_string(i)});
  }
  const std::unique_ptr<Store> view = OpenTestStore(otherLocation, other.path / "backend.sqlite");
  std::int64_t rows = -1;
  ASSERT_EQ(view->CountAttempts(&rows), StoreStatus::kOk);
  EXPECT_EQ(rows, 41);
}

INSTANTIATE_TEST_SUITE_P(Stores, BackendThrottleTest, ::testing::Values(StoreKind::kSqlite, StoreKind::kPostgres),
                         [](const auto& row) { return StoreName(row.param); });

// Records stored before devices owned them belong to the first device that writes them.
TEST(BackendOwnershipTest, AnUnownedRecordGoesToItsFirstWriter) {
  TempDir dir;
  const auto db = dir.path / "backend.sqlite";
  ServiceStack stack(TransportKind::kEmbedded, db);
  {
    SqliteStore store(db);
    StoredObject old;
    old.id = "00000000000000aa";
    old.className = "Ranking";
    old.fields = {{"name", "old"}, {"score", 3}};
    ASSERT_EQ(store.InsertObject(old), StoreStatus::kOk);
  }
  const std::string first = stack.RegisterDevice("first");
  const std::string second = stack.RegisterDevice("second");
  const std::string path = "/v1/classes/Ranking/00000000000000aa";
  EXPECT_EQ(stack.CallAs(first, "PUT", path, {{"fields", {{"score", 4}}}}).status, 200);
  EXPECT_EQ(stack.CallAs(second, "PUT", path, {{"fields", {{"score", 5}}}}).body["code"], "E403001");
  EXPECT_EQ(stack.CallAs(second, "DELETE", path).body["code"], "E403001");
  EXPECT_EQ(stack.CallAs(first, "DELETE", path).status, 200);
}

TEST(BackendFilesTest, DatabaseIsOwnerOnlyAndAnUnreadableOneIsSetAside) {
  TempDir dir;
  const auto db = dir.path / "backend.sqlite";
  {
    EmbeddedTransport service(db, BackendServiceConfig{});
    ASSERT_EQ(service.StartError(), "");
    ASSERT_EQ(service
                  .Call(ApiRequest{"POST", "/v1/users",
                                   R"({"userName": "a", "email": "a@mail.test", "password": "p"})", ""})
                  .status,
              201);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      struct stat info {};
      const std::string file = db.string() + suffix;
      ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
      EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
  }
  {
    std::ofstream(db, std::ios::binary | std::ios::trunc) << "this is not a database, only some text for it";
  }
  EmbeddedTransport reopened(db, BackendServiceConfig{});
  EXPECT_EQ(reopened.StartError(), "");
  const auto aside = std::filesystem::path(db.string() + ".unreadable");
  EXPECT_NE(reopened.StartNotice().find(aside.string()), std::string::npos) << reopened.StartNotice();
  std::ifstream kept(aside, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("this is not a database", 0), 0u);
  EXPECT_EQ(reopened
                .Call(ApiRequest{"POST", "/v1/users",
                                 R"({"userName": "a", "email": "a@mail.test", "password": "p"})", ""})
                .status,
            201);
}

}  // namespace
}  // namespace backend::testing

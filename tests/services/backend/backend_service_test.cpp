#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "services/backend/credentials.h"
#include "services/backend/hash_pool.h"
#include "support/service_stack.h"

namespace backend::testing {
namespace {

using nlohmann::json;

class BackendServiceTest : public ::testing::TestWithParam<StackParam> {
 protected:
  void SetUp() override { BRONTEL_REQUIRE_STORE(GetParam().store); }

  TempDir dir;
  std::filesystem::path db = dir.path / "backend.sqlite";
  ServiceStack stack{GetParam(), db};

  ServiceStack::Reply SignUp(const std::string& name, const std::string& password,
                             json fields = json::object()) {
    return stack.Call("POST", "/v1/users",
                      {{"userName", name},
                       {"email", "u" + std::to_string(++mails_) + "@mail.test"},
                       {"password", password},
                       {"fields", fields}});
  }
  ServiceStack::Reply LogIn(const std::string& name, const std::string& password) {
    return stack.Call("POST", "/v1/login", {{"userName", name}, {"password", password}});
  }
  ServiceStack::Reply NewRanking(const std::string& name, int score) {
    stack.clockMs += 1;  // distinct creation times, so "oldest first" is well defined
    return stack.Call("POST", "/v1/classes/Ranking", {{"fields", {{"name", name}, {"score", score}}}});
  }

 private:
  int mails_ = 0;
};

TEST_P(BackendServiceTest, SignUpThenNameTakenThenLogIn) {
  auto first = SignUp("tanker", "pw1", {{"Coin", 5}});
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(first.body["user"]["fields"]["Coin"], 5);
  EXPECT_EQ(first.body["sessionToken"].get<std::string>().size(), 32u);  // 128 bits in hex

  auto again = SignUp("tanker", "other");
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["code"], "E409001");

  auto in = LogIn("tanker", "pw1");
  ASSERT_EQ(in.status, 200);
  EXPECT_EQ(in.body["user"]["id"], first.body["user"]["id"]);
  EXPECT_NE(in.body["sessionToken"], first.body["sessionToken"]);
}

TEST_P(BackendServiceTest, SignUpInputChecks) {
  struct Case {
    json body;
    const char* code;
  };
  const Case cases[] = {
      {{{"userName", "a"}, {"email", "no-at-sign"}, {"password", "p"}}, "E400004"},
      {{{"userName", "a"}, {"email", "a@nodot"}, {"password", "p"}}, "E400004"},
      {{{"userName", ""}, {"email", "a@b.co"}, {"password", "p"}}, "E400002"},
      {{{"userName", "a"}, {"email", "a@b.co"}, {"password", ""}}, "E400003"},
      {{{"userName", "a"}, {"email", "a@b.co"}}, "E400001"},
      {{{"userName", "a"}, {"email", "a@b.co"}, {"password", "p"}, {"fields", {{"x", {1, 2}}}}}, "E400005"},
  };
  for (const auto& c : cases) {
    auto r = stack.Call("POST", "/v1/users", c.body);
    EXPECT_EQ(r.body["code"], c.code) << c.body;
  }
}

TEST_P(BackendServiceTest, WrongPasswordAndUnknownNameAnswerAlikeThenLockOut) {
  ASSERT_EQ(SignUp("victim", "right").status, 201);
  const auto wrong = LogIn("victim", "wrong");
  const auto unknown = LogIn("nobody", "wrong");
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.body, unknown.body);
  EXPECT_EQ(wrong.body["code"], "E401002");

  for (int i = 0; i < 4; ++i) EXPECT_EQ(LogIn("victim", "wrong").body["code"], "E401002");
  // Five failures within ten minutes: even the right password is refused, as for an unknown name.
  EXPECT_EQ(LogIn("victim", "right").body["code"], "E429002");
  for (int i = 0; i < 4; ++i) LogIn("nobody", "wrong");
  EXPECT_EQ(LogIn("nobody", "x").body["code"], "E429002");

  stack.clockMs += 10 * 60 * 1000 + 1;
  EXPECT_EQ(LogIn("victim", "right").status, 200);
}

TEST_P(BackendServiceTest, UserRecordOnlyThroughItsOwnSession) {
  auto alice = SignUp("alice", "a");
  auto bob = SignUp("bob", "b");
  const std::string aliceId = alice.body["user"]["id"];
  const std::string aliceToken = alice.body["sessionToken"];
  const std::string bobToken = bob.body["sessionToken"];

  auto stolen = stack.Call("PUT", "/v1/users/" + aliceId, {{"fields", {{"Coin", 999999}}}}, bobToken);
  EXPECT_EQ(stolen.body["code"], "E403001");
  EXPECT_EQ(stack.Call("PUT", "/v1/users/" + aliceId, {{"fields", {{"Coin", 1}}}}).body["code"], "E401001");
  EXPECT_EQ(stack.Call("GET", "/v1/users/" + aliceId, nullptr, bobToken).body["code"], "E403001");

  // Server-owned values are not fields: a field named like one changes nothing of the record's own.
  stack.clockMs += 5000;
  auto own = stack.Call("PUT", "/v1/users/" + aliceId,
                        {{"fields", {{"Coin", 7}, {"id", "x"}, {"updatedAt", "y"}}}}, aliceToken);
  ASSERT_EQ(own.status, 200) << own.body;
  EXPECT_EQ(own.body["user"]["id"], aliceId);
  EXPECT_EQ(own.body["user"]["fields"]["Coin"], 7);
  EXPECT_NE(own.body["user"]["updatedAt"], alice.body["user"]["updatedAt"]);
  EXPECT_FALSE(own.body["user"].contains("passwordHash"));

  EXPECT_EQ(stack.Call("POST", "/v1/logout", json::object(), aliceToken).status, 200);
  EXPECT_EQ(stack.Call("PUT", "/v1/users/" + aliceId, {{"fields", {{"Coin", 8}}}}, aliceToken).body["code"],
            "E401001");
}

TEST_P(BackendServiceTest, PasswordChangeNeedsTheCurrentOneAndEndsOtherSessions) {
  auto up = SignUp("guest-1", "4821");
  const std::string path = "/v1/users/" + up.body["user"]["id"].get<std::string>();
  const std::string token = up.body["sessionToken"];
  const std::string other = LogIn("guest-1", "4821").body["sessionToken"];
  const auto change = [&](const json& body, const std::string& bearer) {
    return stack.Call("PUT", path + "/password", body, bearer);
  };
  const std::string secret(64, 'a');

  EXPECT_EQ(change({{"currentPassword", "4821"}, {"newPassword", secret}}, "").body["code"], "E401001");
  EXPECT_EQ(change({{"currentPassword", "0000"}, {"newPassword", secret}}, token).body["code"], "E401002");
  EXPECT_EQ(change({{"currentPassword", "4821"}, {"newPassword", ""}}, token).body["code"], "E400003");
  EXPECT_EQ(change({{"currentPassword", "4821"}, {"newPassword", std::string(129, 'x')}}, token).body["code"],
            "E400003");
  EXPECT_EQ(change({{"currentPassword", "4821"}}, token).body["code"], "E400001");
  // None of these changed anything: the shared password still works.
  ASSERT_EQ(LogIn("guest-1", "4821").status, 200);

  auto changed = change({{"currentPassword", "4821"}, {"newPassword", secret}}, token);
  ASSERT_EQ(changed.status, 200) << changed.body;
  EXPECT_EQ(LogIn("guest-1", "4821").body["code"], "E401002");
  EXPECT_EQ(LogIn("guest-1", secret).status, 200);
  // The changing session goes on; the ones opened with the old password are closed.
  EXPECT_EQ(stack.Call("GET", path, nullptr, token).status, 200);
  EXPECT_EQ(stack.Call("GET", path, nullptr, other).body["code"], "E401001");
}

TEST_P(BackendServiceTest, WrongCurrentPasswordsCountAsFailedLogIns) {
  auto up = SignUp("guarded", "right");
  const std::string token = up.body["sessionToken"];
  const std::string path = "/v1/users/" + up.body["user"]["id"].get<std::string>() + "/password";
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(
        stack.Call("PUT", path, {{"currentPassword", "guess"}, {"newPassword", "mine"}}, token).body["code"],
        "E401002");
  }
  EXPECT_EQ(LogIn("guarded", "right").body["code"], "E429002");
  EXPECT_EQ(
      stack.Call("PUT", path, {{"currentPassword", "right"}, {"newPassword", "mine"}}, token).body["code"],
      "E429002");
}

TEST_P(BackendServiceTest, OverlongLogInsAreRefusedWithoutBeingTracked) {
  ASSERT_EQ(SignUp("long", "pw").status, 201);
  const std::string huge(10000, 'n');
  for (int i = 0; i < 6; ++i) EXPECT_EQ(LogIn(huge, "pw").body["code"], "E400002");
  EXPECT_EQ(LogIn("long", std::string(10000, 'p')).body["code"], "E400003");
  EXPECT_EQ(LogIn("long", "pw").status, 200);
}

TEST_P(BackendServiceTest, SessionsExpire) {
  auto up = SignUp("expiring", "pw");
  const std::string path = "/v1/users/" + up.body["user"]["id"].get<std::string>();
  const std::string token = up.body["sessionToken"];
  stack.clockMs += 30LL * 24 * 3600 * 1000 - 1;
  EXPECT_EQ(stack.Call("GET", path, nullptr, token).status, 200);
  stack.clockMs += 1;
  EXPECT_EQ(stack.Call("GET", path, nullptr, token).body["code"], "E401001");
  // A later log-in clears the expired session away and opens a working one.
  const std::string fresh = LogIn("expiring", "pw").body["sessionToken"];
  EXPECT_EQ(stack.Call("GET", path, nullptr, fresh).status, 200);
  EXPECT_EQ(stack.Call("POST", "/v1/logout", json::object(), token).body["code"], "E401001");
}

TEST_P(BackendServiceTest, MetacharactersAreStoredAsPlainText) {
  const std::string name = "Robert'); DROP TABLE users;--\" %_\\*";
  auto up = SignUp(name, "pw' OR '1'='1", {{"PlayerName", name}});
  ASSERT_EQ(up.status, 201) << up.body;
  EXPECT_EQ(LogIn(name, "x' OR '1'='1").body["code"], "E401002");
  auto in = LogIn(name, "pw' OR '1'='1");
  ASSERT_EQ(in.status, 200);
  EXPECT_EQ(in.body["user"]["userName"], name);
  EXPECT_EQ(in.body["user"]["fields"]["PlayerName"], name);

  ASSERT_EQ(NewRanking(name, 1).status, 201);
  ASSERT_EQ(NewRanking("%", 2).status, 201);
  auto found =
      stack.Call("POST", "/v1/classes/Ranking/find", {{"where", {{"key", "name"}, {"value", name}}}});
  ASSERT_EQ(found.body["objects"].size(), 1u);
  EXPECT_EQ(found.body["objects"][0]["fields"]["name"], name);
  EXPECT_EQ(stack.Call("POST", "/v1/classes/Ranking/count", {{"where", {{"key", "name"}, {"value", "%"}}}})
                .body["count"],
            1);
}

TEST_P(BackendServiceTest, DatabaseHoldsNoPasswordOrTokenInClear) {
  if (GetParam().store != StoreKind::kSqlite) GTEST_SKIP() << "reads the bytes of the SQLite file";
  const std::string password = "hunter2-clear-text-marker";
  auto up = SignUp("keeper", password);
  const std::string token = up.body["sessionToken"];
  const std::string token2 = LogIn("keeper", password).body["sessionToken"];
  ServiceStack::Reply unused = NewRanking("keeper", 3);
  (void)unused;
  std::string bytes;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::ifstream in(db.string() + suffix, std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_FALSE(bytes.empty());
  EXPECT_NE(bytes.find("keeper"), std::string::npos);  // the scan does see the data
  EXPECT_EQ(bytes.find(password), std::string::npos);
  EXPECT_EQ(bytes.find(token), std::string::npos);
  EXPECT_EQ(bytes.find(token2), std::string::npos);
}

TEST_P(BackendServiceTest, QueriesByEqualityOrderLimitAndCount) {
  const std::pair<const char*, int> rows[] = {{"a", 5}, {"b", 50}, {"c", 20}, {"a", 7}, {"d", 50}, {"e", -1}};
  for (const auto& [name, score] : rows) ASSERT_EQ(NewRanking(name, score).status, 201);
  ASSERT_EQ(stack.Call("POST", "/v1/classes/Ranking", {{"fields", {{"name", "noscore"}}}}).status, 201);

  auto top = stack.Call("POST", "/v1/classes/Ranking/find", {{"orderByDescending", "score"}, {"limit", 4}});
  ASSERT_EQ(top.body["objects"].size(), 4u);
  std::vector<int> scores;
  for (const auto& o : top.body["objects"]) scores.push_back(o["fields"]["score"]);
  EXPECT_EQ(scores, (std::vector<int>{50, 50, 20, 7}));

  auto all = stack.Call("POST", "/v1/classes/Ranking/find", {{"orderByDescending", "score"}});
  ASSERT_EQ(all.body["objects"].size(), 7u);
  EXPECT_EQ(all.body["objects"][6]["fields"]["name"], "noscore");  // no number: last

  auto named = stack.Call("POST", "/v1/classes/Ranking/find", {{"where", {{"key", "name"}, {"value", "a"}}}});
  ASSERT_EQ(named.body["objects"].size(), 2u);
  EXPECT_EQ(named.body["objects"][0]["fields"]["score"], 5);  // oldest first without an order

  EXPECT_EQ(stack.Call("POST", "/v1/classes/Ranking/count", json::object()).body["count"], 7);
  EXPECT_EQ(stack.Call("POST", "/v1/classes/Ranking/count", {{"where", {{"key", "score"}, {"value", 50}}}})
                .body["count"],
            2);
  EXPECT_EQ(stack.Call("POST", "/v1/classes/Nothing/find", json::object()).body["objects"].size(), 0u);
}

// The leaderboard's reply is kept: a record written around the service (as by another process on the same
// database) shows only once a write to the class goes through the service, or once the reply is older than
// the cache's bound. A write to another class leaves it kept.
TEST_P(BackendServiceTest, TopTenReplyIsKeptUntilAWriteToItsClass) {
  ASSERT_EQ(NewRanking("first", 10).status, 201);
  const json topTen = {{"orderByDescending", "score"}, {"limit", 10}};
  const auto found = [&] {
    return stack.Call("POST", "/v1/classes/Ranking/find", topTen).body["objects"].size();
  };
  ASSERT_EQ(found(), 1u);

  auto other = OpenTestStore(stack.location, db);
  const auto writeAround = [&](int score) {
    StoredObject object;
    object.id = credentials::NewId();
    object.className = "Ranking";
    object.createdAtMs = object.updatedAtMs = stack.clockMs;
    object.fields = {{"name", "around"}, {"score", score}};
    ASSERT_EQ(other->InsertObject(object), StoreStatus::kOk);
  };
  writeAround(20);
  EXPECT_EQ(found(), 1u);
  ASSERT_EQ(stack.Call("POST", "/v1/classes/Garage", {{"fields", {{"tank", 1}}}}).status, 201);
  EXPECT_EQ(found(), 1u);
  ASSERT_EQ(NewRanking("second", 5).status, 201);
  EXPECT_EQ(found(), 3u);

  writeAround(30);
  EXPECT_EQ(found(), 3u);
  stack.clockMs += BackendServiceConfig{}.findCacheMs;
  EXPECT_EQ(found(), 4u);
}

// A long list is not kept (the kept replies are bounded in bytes): a record written around the service shows
// in the next find at once.
TEST_P(BackendServiceTest, LargeFindRepliesAreNotKept) {
  json notes = json::object();  // 40 KB: ten texts of 4,000 bytes
  for (int i = 0; i < 10; ++i) notes["n" + std::to_string(i)] = std::string(4000, 'x');
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(stack.Call("POST", "/v1/classes/Hangar", {{"fields", notes}}).status, 201);
  const auto found = [&] {
    return stack.Call("POST", "/v1/classes/Hangar/find", json::object()).body["objects"].size();
  };
  ASSERT_EQ(found(), 2u);
  StoredObject object;
  object.id = credentials::NewId();
  object.className = "Hangar";
  object.fields = {{"notes", "short"}};
  ASSERT_EQ(OpenTestStore(stack.location, db)->InsertObject(object), StoreStatus::kOk);
  EXPECT_EQ(found(), 3u);
}

// Replies carry a record's stored fields as their text: byte for byte what the JSON library writes for the
// same reply, whatever the fields hold.
TEST_P(BackendServiceTest, SplicedRepliesEqualRebuiltOnes) {
  const json fields = {{"text", "quote \" backslash \\ line\n tab\t \x01 snow \u2603"},
                       {"half", 1.5},
                       {"big", 12345678901234LL},
                       {"negative", -3},
                       {"huge", 1e300},
                       {"yes", true},
                       {"nothing", nullptr},
                       {"score", 7}};
  const auto made = stack.Call("POST", "/v1/classes/Ranking", {{"fields", fields}});
  ASSERT_EQ(made.status, 201);
  const std::string path = "/v1/classes/Ranking/" + made.body["object"]["id"].get<std::string>();
  const auto up = SignUp("spliced \"name\"", "pw", fields);
  ASSERT_EQ(up.status, 201);
  const std::string token = up.body["sessionToken"];
  const std::string userPath = "/v1/users/" + up.body["user"]["id"].get<std::string>();
  const ApiRequest requests[] = {
      {"GET", path, "", ""},
      {"POST", "/v1/classes/Ranking/find", R"({"orderByDescending": "score", "limit": 10})", ""},
      {"POST", "/v1/classes/Ranking/find", R"({"where": {"key": "yes", "value": true}})", ""},
      {"POST", "/v1/classes/Ranking/find", R"({"orderByDescending": "score", "limit": 10})", ""},  // kept
      {"GET", userPath, "", token},
      {"POST", "/v1/login", R"({"userName": "spliced \"name\"", "password": "pw"})", ""},
  };
  for (const ApiRequest& request : requests) {
    const ApiReply reply = stack.transport->Call(request);
    ASSERT_EQ(reply.status, 200) << request.path << " " << reply.body;
    const json parsed = json::parse(reply.body);
    EXPECT_EQ(reply.body, parsed.dump()) << request.path;
    const json& record = parsed.contains("objects")  ? parsed["objects"][0]
                         : parsed.contains("object") ? parsed["object"]
                                                     : parsed["user"];
    EXPECT_EQ(record["fields"], fields) << request.path;
  }
}

TEST_P(BackendServiceTest, ObjectSaveFetchDelete) {
  auto made = NewRanking("x", 1);
  const std::string path = "/v1/classes/Ranking/" + made.body["object"]["id"].get<std::string>();
  auto saved = stack.Call("PUT", path, {{"fields", {{"score", 9}, {"country", ""}}}});
  ASSERT_EQ(saved.status, 200);
  auto fetched = stack.Call("GET", path);
  EXPECT_EQ(fetched.body["object"]["fields"], (json{{"name", "x"}, {"score", 9}, {"country", ""}}));
  EXPECT_EQ(stack.Call("DELETE", path).status, 200);
  EXPECT_EQ(stack.Call("GET", path).body["code"], "E404001");
  EXPECT_EQ(stack.Call("DELETE", path).body["code"], "E404001");
}

TEST_P(BackendServiceTest, BadRequestsGetClearErrorsAndServiceGoesOn) {
  struct Case {
    const char* method;
    const char* path;
    std::string body;
    int status;
    const char* code;
  };
  const Case cases[] = {
      {"POST", "/v1/login", "{\"userName\": ", 400, "E400001"},
      {"POST", "/v1/login", "[1, 2]", 400, "E400001"},
      {"POST", "/v1/login", "{\"userName\": \"\xff\xfe\", \"password\": \"p\"}", 400, "E400001"},
      {"POST", "/v1/classes/Ranking", std::string(100, '[') + std::string(100, ']'), 400, "E400001"},
      {"POST", "/v1/classes/Ranking", "{\"fields\": {\"a\": \"" + std::string(70 * 1024, 'x') + "\"}}", 413,
       "E413001"},
      {"GET", "/v2/whatever", "", 404, "E404002"},
      {"DELETE", "/v1/login", "", 404, "E404002"},
      {"POST", "/v1/classes/Bad;Name", "{}", 400, "E400005"},
  };
  for (const auto& c : cases) {
    auto r = stack.CallRaw(c.method, c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(r.body["code"], c.code) << c.method << " " << c.path;
    EXPECT_TRUE(r.body["message"].is_string());
  }
  EXPECT_EQ(SignUp("still-serving", "p").status, 201);
}

TEST_P(BackendServiceTest, PushInstallationsRegisterAndReRegister) {
  const json device = {{"deviceId", "0123456789abcdef0123456789abcdef"},
                       {"applicationId", "com.brontel.tank"}};
  EXPECT_EQ(stack.Call("POST", "/v1/installations", device).status, 200);
  EXPECT_EQ(stack.Call("POST", "/v1/installations", device).status, 200);
  EXPECT_EQ(stack.Call("POST", "/v1/installations", {{"deviceId", "x"}}).body["code"], "E400001");
  EXPECT_EQ(stack.Call("POST", "/v1/installations", {{"deviceId", ""}, {"applicationId", "a"}}).body["code"],
            "E400005");
}

// Only the operator sends; a device fetches only its own queue, with the credential its registration gave it.
TEST_P(BackendServiceTest, NotificationsGoFromTheOperatorToTheRegisteredDeviceOnly) {
  const auto registerDevice = [this](const std::string& deviceId) {
    // Shown no credential, as a device that has none yet.
    auto r = stack.CallAs("", "POST", "/v1/installations",
                          {{"deviceId", deviceId}, {"applicationId", "com.brontel.tank"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body["deviceCredential"].is_string());
    return r.body.value("deviceCredential", std::string());
  };
  const auto push = [this](const json& body, const std::string& key) {
    return stack.Call("POST", "/v1/push", body, key).body.value("code", std::string("ok"));
  };
  const auto fetch = [this](const std::string& credential) {
    return stack.CallAs(credential, "POST", "/v1/installations/notifications", json::object());
  };
  const std::string tokenA = registerDevice("device-a");
  const std::string tokenB = registerDevice("device-b");
  const std::string key = ServiceStack::kPushSenderKey;

  const json hello = {{"deviceId", "device-a"}, {"payload", "hello"}};
  EXPECT_EQ(push(hello, ""), "E403001");
  EXPECT_EQ(push(hello, "not-the-key"), "E403001");
  EXPECT_EQ(push({{"deviceId", "device-a"}, {"payload", {{"nested", 1}}}}, key), "E400005");
  EXPECT_EQ(push({{"payload", "x"}}, key), "E400001");
  EXPECT_EQ(push({{"deviceId", "never-registered"}, {"payload", "x"}}, key), "E404001");
  EXPECT_EQ(push(hello, key), "ok");
  EXPECT_EQ(push({{"deviceId", "device-a"}}, key), "ok");  // no payload: null

  EXPECT_EQ(fetch("").body["code"], "E401003");
  EXPECT_EQ(fetch("not-a-credential").body["code"], "E401003");
  EXPECT_EQ(fetch(tokenB).body["notifications"], json::array());
  auto r = fetch(tokenA);
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body["notifications"], json::array({"hello", nullptr}));
  EXPECT_EQ(fetch(tokenA).body["notifications"], json::array());  // handed out once

  // Registering again under device-a's identifier without its credential gains nothing: the queue stays
  // with the device that registered the identifier first.
  EXPECT_EQ(push(hello, key), "ok");
  const std::string stranger = registerDevice("device-a");
  ASSERT_NE(stranger, tokenA);
  EXPECT_EQ(fetch(stranger).body["notifications"], json::array());
  EXPECT_EQ(fetch(tokenA).body["notifications"], json::array({"hello"}));

  // The queue keeps the newest.
  for (int i = 0; i < 105; ++i) EXPECT_FALSE(stack.service().SendNotification("device-b", i));
  const json queued = fetch(tokenB).body["notifications"];
  ASSERT_EQ(queued.size(), 100u);
  EXPECT_EQ(queued.front(), 5);
  EXPECT_EQ(queued.back(), 104);
}

TEST(BackendPushSenderTest, NoConfiguredKeyMeansNobodySendsOverTheInterface) {
  TempDir dir;
  EmbeddedTransport transport(dir.path / "db.sqlite", BackendServiceConfig{});
  transport.Call({"POST", "/v1/installations", R"({"deviceId": "d", "applicationId": "a"})", ""});
  for (const char* key : {"", "anything"}) {
    const ApiReply r = transport.Call({"POST", "/v1/push", R"({"deviceId": "d", "payload": "x"})", key});
    EXPECT_EQ(r.status, 403) << key;
  }
  EXPECT_FALSE(transport.service().SendNotification("d", "x"));  // the operator's own process still can
}

// Hashes made in the helper processes check in this one and the other way round, and the service signs
// players up and in through them as it does without.
TEST(HashPoolTest, HelpersHashAndCheckAsTheCallingThreadDoes) {
  const BackendServiceConfig cost;
  HashPool pool(2);
  ASSERT_EQ(pool.size(), 2);
  const auto hash = pool.Hash("secret", cost.passwordOpsLimit, cost.passwordMemLimit);
  ASSERT_TRUE(hash);
  EXPECT_TRUE(credentials::VerifyPassword(*hash, "secret"));
  const auto local = credentials::HashPassword("secret", cost.passwordOpsLimit, cost.passwordMemLimit);
  ASSERT_TRUE(local);
  EXPECT_TRUE(pool.Verify(*local, "secret"));
  EXPECT_FALSE(pool.Verify(*local, "guess"));

  TempDir dir;
  BackendServiceConfig config;
  config.hashProcesses = 2;
  EmbeddedTransport service(dir.path / "backend.sqlite", config);
  const auto call = [&](const char* path, const json& body) {
    return service.Call(ApiRequest{"POST", path, body.dump(), ""}).status;
  };
  EXPECT_EQ(call("/v1/users", {{"userName", "pooled"}, {"email", "p@mail.test"}, {"password", "pw"}}), 201);
  EXPECT_EQ(call("/v1/login", {{"userName", "pooled"}, {"password", "pw"}}), 200);
  EXPECT_EQ(call("/v1/login", {{"userName", "pooled"}, {"password", "wrong"}}), 401);
  EXPECT_EQ(call("/v1/login", {{"userName", "nobody"}, {"password", "pw"}}), 401);
}

INSTANTIATE_TEST_SUITE_P(Stacks, BackendServiceTest, ::testing::ValuesIn(AllStacks()), StackName);

// Storage that fails every call: each request gets "E500001" and nothing is taken for a wrong password.
class FailingStore : public Store {
 public:
  StoreStatus InsertUser(const StoredUser&) override { return StoreStatus::kFailed; }
  StoreStatus FindUserByName(const std::string&, StoredUser*) override { return StoreStatus::kFailed; }
  StoreStatus FindUserById(const std::string&, StoredUser*) override { return StoreStatus::kFailed; }
  StoreStatus UpdateUserFields(const std::string&, const json&, std::int64_t) override {
    return StoreStatus::kFailed;
  }
  StoreStatus InsertSession(const std::string&, const std::string&, std::int64_t) override {
    return StoreStatus::kFailed;
  }
  StoreStatus FindSessionUser(const std::string&, std::int64_t, std::string*) override {
    return StoreStatus::kFailed;
  }
  StoreStatus DeleteSession(const std::string&) override { return StoreStatus::kFailed; }
  StoreStatus PurgeSessions(std::int64_t) override { return StoreStatus::kFailed; }
  StoreStatus InsertObject(const StoredObject&) override { return StoreStatus::kFailed; }
  StoreStatus UpdateObjectFields(const std::string&, const std::string&, const json&, std::int64_t) override {
    return StoreStatus::kFailed;
  }
  StoreStatus FindObject(const std::string&, const std::string&, StoredObject*) override {
    return StoreStatus::kFailed;
  }
  StoreStatus DeleteObject(const std::string&, const std::string&) override { return StoreStatus::kFailed; }
  StoreStatus FindObjects(const ObjectQuery&, std::vector<StoredObject>*, bool*) override {
    return StoreStatus::kFailed;
  }
  StoreStatus CountObjects(const ObjectQuery&, std::int64_t*) override { return StoreStatus::kFailed; }
  StoreStatus UpsertInstallation(const std::string&, const std::string&, std::int64_t) override {
    return StoreStatus::kFailed;
  }
  StoreStatus ReplacePassword(const std::string&, const std::string&, std::int64_t,
                              const std::string&) override {
    return StoreStatus::kFailed;
  }
  StoreStatus InsertDevice(const std::string&, const std::string&, const std::string&,
                           std::int64_t) override {
    return StoreStatus::kFailed;
  }
  StoreStatus FindDeviceOwner(const std::string&, std::string*) override { return StoreStatus::kFailed; }
  StoreStatus FindFirstDeviceOwner(const std::string&, std::string*) override { return StoreStatus::kFailed; }
  StoreStatus QueueNotification(const std::string&, const std::string&, std::int64_t, std::int64_t) override {
    return StoreStatus::kFailed;
  }
  StoreStatus TakeNotifications(const std::string&, std::vector<std::string>*) override {
    return StoreStatus::kFailed;
  }
  StoreStatus ClaimObject(const std::string&, const std::string&, const std::string&) override {
    return StoreStatus::kFailed;
  }
  StoreStatus TakeAttempt(const std::vector<AttemptLimit>&, std::int64_t, std::int64_t, std::int64_t,
                          std::string*) override {
    return StoreStatus::kFailed;
  }
  StoreStatus ReleaseAttempt(const std::string&, const std::string&) override { return StoreStatus::kFailed; }
  StoreStatus CountAttempts(std::int64_t*) override { return StoreStatus::kFailed; }
};

TEST(BackendFailingStoreTest, EveryCallAnswersInternalError) {
  FailingStore store;
  BackendService service(store, BackendServiceConfig{});
  ApiRouter router(service);
  const ApiRequest requests[] = {
      {"POST", "/v1/users", R"({"userName": "a", "email": "a@b.co", "password": "p"})", ""},
      {"POST", "/v1/login", R"({"userName": "a", "password": "p"})", ""},
      {"PUT", "/v1/users/0123456789abcdef", R"({"fields": {"Coin": 1}})", "token"},
      {"POST", "/v1/classes/Ranking", R"({"fields": {"name": "a"}})", "", "credential"},
      {"POST", "/v1/classes/Ranking/find", "{}", ""},
      {"POST", "/v1/classes/Ranking/count", "{}", ""},
      {"DELETE", "/v1/classes/Ranking/0123456789abcdef", "", "", "credential"},
      {"PUT", "/v1/users/0123456789abcdef/password", R"({"currentPassword": "a", "newPassword": "b"})",
       "token"},
      {"POST", "/v1/installations", R"({"deviceId": "d", "applicationId": "a"})", ""},
  };
  for (const auto& request : requests) {
    const ApiReply reply = router.Handle(request);
    EXPECT_EQ(reply.status, 500) << request.method << " " << request.path;
    EXPECT_EQ(json::parse(reply.body)["code"], "E500001") << request.path;
  }
  // Storage failures are not wrong passwords: they never lock the name out.
  for (int i = 0; i < 6; ++i) router.Handle(requests[1]);
  EXPECT_EQ(json::parse(router.Handle(requests[1]).body)["code"], "E500001");
}

// A write that was answered is on disk: a process killed right after the answer, without closing the
// database, loses nothing.
TEST(BackendDurabilityTest, AcknowledgedWritesSurviveAKilledProcess) {
  TempDir dir;
  const auto db = dir.path / "backend.sqlite";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    EmbeddedTransport service(db, BackendServiceConfig{});
    const ApiReply up = service.Call(ApiRequest{
        "POST", "/v1/users", R"({"userName": "durable", "email": "d@mail.test", "password": "pw"})", ""});
    const std::string device = service.service().RegisterInstallation("durable-device", "test").value();
    const ApiReply made = service.Call(ApiRequest{
        "POST", "/v1/classes/Ranking", R"({"fields": {"name": "durable", "score": 9}})", "", device});
    _exit(up.status == 201 && made.status == 201 ? 0 : 1);  // no destructors: the database is never closed
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  ServiceStack stack(TransportKind::kEmbedded, db);
  EXPECT_EQ(stack.Call("POST", "/v1/login", {{"userName", "durable"}, {"password", "pw"}}).status, 200);
  auto found =
      stack.Call("POST", "/v1/classes/Ranking/find", {{"where", {{"key", "name"}, {"value", "durable"}}}});
  ASSERT_EQ(found.body["objects"].size(), 1u);
  EXPECT_EQ(found.body["objects"][0]["fields"]["score"], 9);
}

}  // namespace
}  // namespace backend::testing

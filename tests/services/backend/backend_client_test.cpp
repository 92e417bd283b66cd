#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "services/backend/backend_client.h"
#include "support/service_stack.h"

namespace backend::testing {
namespace {

using nlohmann::json;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void SettleWorld(engine::World& world, BackendClient& client) {
  for (int i = 0; i < 100000 && client.InFlight() > 0; ++i) {
    world.Step(0.016f);
    if (client.InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(client.InFlight(), 0) << "backend requests never completed";
}

// One device (a world with its data folder) whose backend client reaches the service by the transport under
// test: its own embedded service in the data folder, or a server on loopback shared by every device.
class BackendClientTest : public ::testing::TestWithParam<TransportKind> {
 protected:
  void SetUp() override {
    if (GetParam() == TransportKind::kHttp)
      server_ = std::make_unique<ServiceStack>(TransportKind::kHttp, dir.path / "server.sqlite");
    Launch();
  }
  void TearDown() override {
    world_.reset();
    server_.reset();
  }

  // Starts the device, or restarts it: the old world goes away first, as a process would.
  void Launch(const std::string& device = "device-a") {
    world_.reset();
    engine::WorldConfig config;
    config.name = device;
    config.dataDir = dir.path / device;
    world_ = std::make_unique<engine::World>(config);
    BackendClientConfig backend;
    backend.location =
        GetParam() == TransportKind::kEmbedded ? "embedded" : "127.0.0.1:" + std::to_string(server_->port);
    client_ = &BackendClient::Install(*world_, backend);
    Settle();
  }

  // Steps the world until every request has completed. The bound (minutes on a loaded machine) only stops a
  // broken build from hanging.
  void Settle() { SettleWorld(*world_, *client_); }

  // Runs one call through to its completion and returns the error it reported.
  template <class Call>
  std::optional<Error> Wait(Call&& call) {
    engine::World::Scope scope(*world_);
    std::optional<Error> result;
    bool called = false;
    call([&](const std::optional<Error>& error) {
      result = error;
      called = true;
    });
    Settle();
    EXPECT_TRUE(called);
    return result;
  }

  std::optional<Error> SignUp(const std::string& name, const std::string& password,
                              std::shared_ptr<User>* out = nullptr) {
    auto user = User::New(name, name + "@mail.test", password);
    user->Add("PlayerName", name);
    user->Add("Coin", 5);
    if (out) *out = user;
    return Wait([&](Done done) { client_->SignUp(user, std::move(done)); });
  }
  std::optional<Error> LogIn(const std::string& name, const std::string& password) {
    return Wait([&](Done done) { client_->LogIn(name, password, std::move(done)); });
  }

  TempDir dir;
  std::unique_ptr<ServiceStack> server_;
  std::unique_ptr<engine::World> world_;
  BackendClient* client_ = nullptr;
};

TEST_P(BackendClientTest, SignUpNameTakenWrongPasswordAndBadMail) {
  std::shared_ptr<User> user;
  ASSERT_FALSE(SignUp("tanker", "pw1", &user));
  ASSERT_EQ(client_->CurrentUser(), user);
  EXPECT_FALSE(user->Id().empty());
  EXPECT_TRUE(user->UpdatedAt().has_value());
  EXPECT_FALSE(user->HasPendingChanges());
  EXPECT_EQ(user->Get("Coin").AsInt(), 5);

  const auto taken = SignUp("tanker", "pw2");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->code, "E409001");
  EXPECT_FALSE(taken->message.empty());
  EXPECT_EQ(client_->CurrentUser(), user);  // a failed sign-up leaves the signed-in user alone

  EXPECT_EQ(LogIn("tanker", "wrong")->code, "E401002");
  EXPECT_EQ(LogIn("nobody", "wrong")->code, "E401002");
  auto badMail = User::New("mailer", "not-a-mail", "pw");
  EXPECT_EQ(Wait([&](Done done) { client_->SignUp(badMail, std::move(done)); })->code, "E400004");

  ASSERT_FALSE(LogIn("tanker", "pw1"));
  ASSERT_NE(client_->CurrentUser(), nullptr);
  EXPECT_EQ(client_->CurrentUser()->Id(), user->Id());
  EXPECT_EQ(client_->CurrentUser()->Get("PlayerName").AsText(), "tanker");
}

// Texts that are not UTF-8 cannot be written as JSON: the call fails with a typed error instead of throwing.
TEST_P(BackendClientTest, TextsThatAreNotUtf8FailTheCallCleanly) {
  const std::string bad = "name\xff\xfe";
  auto user = User::New(bad, "x@mail.test", "pw");
  const auto signUp = Wait([&](Done done) { client_->SignUp(user, std::move(done)); });
  ASSERT_TRUE(signUp);
  EXPECT_EQ(signUp->code, "E400001");
  EXPECT_EQ(signUp->message.find(bad), std::string::npos);
  EXPECT_FALSE(client_->IsSignedIn());
  EXPECT_EQ(LogIn(bad, "pw")->code, "E400001");
  EXPECT_EQ(LogIn("someone", bad)->code, "E400001");

  ASSERT_FALSE(SignUp("valid", "pw"));
  client_->CurrentUser()->Set("PlayerName", bad);
  EXPECT_EQ(Wait([&](Done done) { client_->Save(client_->CurrentUser(), std::move(done)); })->code,
            "E400001");
  // The signed-in user is kept across a restart even so; the text that never reached the service is replaced.
  Launch();
  ASSERT_TRUE(client_->IsSignedIn());
  EXPECT_EQ(client_->CurrentUser()->UserName(), "valid");
}

TEST_P(BackendClientTest, SignInIsKeptAcrossRestartsUntilLogOut) {
  const std::string password = "pass-marker-7781";
  std::shared_ptr<User> user;
  ASSERT_FALSE(SignUp("keeper", password, &user));
  const std::string id = user->Id();
  user->Set("Weapon2", 5);  // pending, never saved before the restart

  Launch();
  auto kept = client_->CurrentUser();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Id(), id);
  EXPECT_EQ(kept->UserName(), "keeper");
  EXPECT_EQ(kept->Get("Coin").AsInt(), 5);
  EXPECT_EQ(kept->Get("Weapon2").AsInt(), 5);
  EXPECT_TRUE(kept->HasPendingChanges());
  const std::string cached = ReadAll(dir.path / "device-a" / BackendClient::kSessionFileName);
  EXPECT_EQ(cached.find(password), std::string::npos);

  // The kept session still opens the record: the pending stock goes out with the next save.
  ASSERT_FALSE(Wait([&](Done done) { client_->Save(kept, std::move(done)); }));
  Launch();
  ASSERT_NE(client_->CurrentUser(), nullptr);
  EXPECT_FALSE(client_->CurrentUser()->HasPendingChanges());
  ASSERT_FALSE(LogIn("keeper", password));
  EXPECT_EQ(client_->CurrentUser()->Get("Weapon2").AsInt(), 5);

  auto before = client_->CurrentUser();
  ASSERT_FALSE(Wait([&](Done done) { client_->LogOut(std::move(done)); }));
  EXPECT_EQ(client_->CurrentUser(), nullptr);
  Launch();
  EXPECT_EQ(client_->CurrentUser(), nullptr);
  // The closed session no longer opens the record.
  before->Set("Coin", 1);
  EXPECT_EQ(Wait([&](Done done) { client_->Save(before, std::move(done)); })->code, "E401001");
}

TEST_P(BackendClientTest, TheKeptSignInIsTheUsersAloneAndASignOutThatCannotForgetItSaysSo) {
  ASSERT_FALSE(SignUp("forgetful", "pw"));
  const std::filesystem::path kept = dir.path / "device-a" / BackendClient::kSessionFileName;
  ASSERT_TRUE(std::filesystem::exists(kept));
  EXPECT_EQ(std::filesystem::status(kept).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_FALSE(std::filesystem::exists(kept.string() + ".tmp"));

  // Something the client cannot remove stands where the kept sign-in was.
  std::filesystem::remove(kept);
  std::filesystem::create_directories(kept / "stuck");
  ASSERT_FALSE(Wait([&](Done done) { client_->LogOut(std::move(done)); }));
  EXPECT_EQ(client_->CurrentUser(), nullptr);
  EXPECT_TRUE(world_->log().Contains("cannot forget the sign-in in " + kept.string()));
}

TEST_P(BackendClientTest, SaveCompletesAtOnceOnlyWithNothingPending) {
  std::shared_ptr<User> user;
  ASSERT_FALSE(SignUp("saver", "pw", &user));
  engine::World::Scope scope(*world_);

  bool done = false;
  user->Save([&](const std::optional<Error>& error) {
    EXPECT_FALSE(error);
    done = true;
  });
  EXPECT_TRUE(done);  // inside the call

  const auto before = *user->UpdatedAt();
  done = false;
  user->Set("DailyBonusFlag", !user->Has("DailyBonusFlag"));
  user->Save([&](const std::optional<Error>& error) {
    EXPECT_FALSE(error);
    EXPECT_EQ(engine::World::CurrentOrNull(), world_.get());
    done = true;
  });
  EXPECT_FALSE(done);
  // Written while the save is on its way: keeps its local value and waits for the next save.
  user->Set("Coin", 77);
  Settle();
  EXPECT_TRUE(done);
  EXPECT_GE(*user->UpdatedAt(), before);
  EXPECT_EQ(user->Get("Coin").AsInt(), 77);
  EXPECT_TRUE(user->HasPendingChanges());
  ASSERT_FALSE(Wait([&](Done d) { user->Save(std::move(d)); }));
  ASSERT_FALSE(LogIn("saver", "pw"));
  EXPECT_EQ(client_->CurrentUser()->Get("Coin").AsInt(), 77);
}

TEST_P(BackendClientTest, SaveOfARecordTheServiceLacksCreatesIt) {
  auto guest = User::New("guest-device-1", "guest-device-1@guest.test", "4821");
  guest->Add("PlayerName", "guest-device-1");
  guest->Add("DailyBonusFlag", false);
  ASSERT_FALSE(Wait([&](Done done) { client_->Save(guest, std::move(done)); }));
  EXPECT_EQ(client_->CurrentUser(), guest);
  EXPECT_FALSE(guest->Id().empty());

  // The same guest signing up again (a reinstall) gets "E409001", and so does the save that follows it.
  auto again = User::New("guest-device-1", "guest-device-1@guest.test", "4821");
  EXPECT_EQ(Wait([&](Done done) { client_->SignUp(again, std::move(done)); })->code, "E409001");
  EXPECT_EQ(Wait([&](Done done) { client_->Save(again, std::move(done)); })->code, "E409001");
  ASSERT_FALSE(LogIn("guest-device-1", "4821"));
  EXPECT_FALSE(client_->CurrentUser()->Get("DailyBonusFlag").AsBool());
}

TEST_P(BackendClientTest, AnotherUsersRecordCannotBeChanged) {
  std::shared_ptr<User> alice;
  ASSERT_FALSE(SignUp("alice", "a", &alice));
  ASSERT_FALSE(SignUp("bob", "b"));
  alice->Set("Coin", 999999);
  EXPECT_EQ(Wait([&](Done done) { client_->Save(alice, std::move(done)); })->code, "E403001");
  ASSERT_FALSE(LogIn("alice", "a"));
  EXPECT_EQ(client_->CurrentUser()->Get("Coin").AsInt(), 5);
}

TEST_P(BackendClientTest, PasswordChangeOfTheSignedInUser) {
  EXPECT_EQ(Wait([&](Done done) { client_->ChangePassword("a", "b", std::move(done)); })->code, "E401001");
  ASSERT_FALSE(SignUp("changer", "first"));
  EXPECT_EQ(Wait([&](Done done) { client_->ChangePassword("wrong", "second", std::move(done)); })->code,
            "E401002");
  ASSERT_FALSE(Wait([&](Done done) { client_->ChangePassword("first", "second", std::move(done)); }));
  EXPECT_TRUE(client_->IsSignedIn());
  EXPECT_EQ(LogIn("changer", "first")->code, "E401002");
  EXPECT_FALSE(LogIn("changer", "second"));
}

TEST_P(BackendClientTest, DataStoreObjectsAndQueries) {
  engine::World::Scope scope(*world_);
  const std::string tricky = "O'Brien\"; DELETE FROM objects;--";
  const std::pair<std::string, int> rows[] = {{"a", 30}, {tricky, 50}, {"c", 10}, {"a", 70}};
  for (const auto& [name, score] : rows) {
    auto record = DataObject::New("Ranking");
    record->Set("name", name);
    record->Set("score", score);
    record->Set("country", "");
    ASSERT_FALSE(Wait([&](Done done) { record->Save(std::move(done)); }));
  }

  std::vector<std::shared_ptr<DataObject>> found;
  std::optional<Error> error;
  const auto find = [&](const Query& query) {
    found.clear();
    bool called = false;
    query.Find([&](const std::optional<Error>& e, std::vector<std::shared_ptr<DataObject>> records) {
      error = e;
      found = std::move(records);
      called = true;
    });
    Settle();
    EXPECT_TRUE(called);
  };

  find(Query("Ranking").OrderByDescending("score").Limit(3));
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]->Get("score").AsInt(), 70);
  EXPECT_EQ(found[1]->Get("name").AsText(), tricky);
  EXPECT_EQ(found[2]->Get("score").AsInt(), 30);
  EXPECT_EQ(found[1]->Get("country").AsText(), "");
  EXPECT_TRUE(found[0]->UpdatedAt().has_value());

  find(Query("Ranking").WhereEqualTo("name", "a"));
  ASSERT_EQ(found.size(), 2u);
  std::int64_t count = -1;
  Query("Ranking").WhereEqualTo("name", "a").Count([&](const std::optional<Error>& e, std::int64_t n) {
    EXPECT_FALSE(e);
    count = n;
  });
  Settle();
  EXPECT_EQ(count, 2);

  // Update the first, fetch it back through another copy, delete both.
  found[0]->Set("score", 5);
  ASSERT_FALSE(Wait([&](Done done) { found[0]->Save(std::move(done)); }));
  find(Query("Ranking").WhereEqualTo("name", "a"));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->Get("score").AsInt(), 5);
  for (auto& record : found) record->Delete();
  Settle();
  find(Query("Ranking").WhereEqualTo("name", "a"));
  EXPECT_FALSE(error);
  EXPECT_TRUE(found.empty());

  // Bad class names never reach a route; a failed find still hands over an empty list.
  find(Query("Ranking/../users"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, "E400005");
  EXPECT_TRUE(found.empty());
  auto unsaved = DataObject::New("Ranking");
  EXPECT_EQ(Wait([&](Done done) { unsaved->Fetch(std::move(done)); })->code, "E404001");
}

TEST_P(BackendClientTest, TwoSavesOfANewObjectCreateOneRecord) {
  engine::World::Scope scope(*world_);
  auto record = DataObject::New("Ranking");
  record->Set("name", "twice");
  record->Set("score", 1);
  int completions = 0;
  record->Save([&](const std::optional<Error>& e) { completions += e ? 100 : 1; });
  record->Set("score", 2);
  record->Save([&](const std::optional<Error>& e) { completions += e ? 100 : 1; });
  Settle();
  EXPECT_EQ(completions, 2);
  std::int64_t count = -1;
  Query("Ranking").WhereEqualTo("name", "twice").Count([&](const std::optional<Error>&, std::int64_t n) {
    count = n;
  });
  Settle();
  EXPECT_EQ(count, 1);
  ASSERT_FALSE(Wait([&](Done done) { record->Fetch(std::move(done)); }));
  EXPECT_EQ(record->Get("score").AsInt(), 2);
}

// Records too large for one reply come in pages, which Find joins into the whole list.
TEST_P(BackendClientTest, FindJoinsThePagesOfALargeResult) {
  engine::World::Scope scope(*world_);
  const std::string text(4000, 'x');
  for (int i = 0; i < 40; ++i) {
    auto record = DataObject::New("Big");
    record->Set("n", i);
    for (int k = 0; k < 10; ++k) record->Set("t" + std::to_string(k), text);
    record->Save({});
  }
  Settle();
  for (const int limit : {0, 30}) {
    Query query("Big");
    query.OrderByDescending("n");
    if (limit > 0) query.Limit(limit);
    std::vector<std::shared_ptr<DataObject>> found;
    std::optional<Error> error;
    client_->Find(query, [&](const std::optional<Error>& e, auto records) {
      error = e;
      found = std::move(records);
    });
    Settle();
    ASSERT_FALSE(error);
    ASSERT_EQ(found.size(), limit > 0 ? 30u : 40u);
    for (std::size_t i = 0; i < found.size(); ++i)
      EXPECT_EQ(found[i]->Get("n").AsInt(), 39 - static_cast<int>(i));
  }
}

// Two devices reach one server: the second reads the first one's record but cannot change or delete it. The
// credential survives a restart, so the first device still can.
TEST_P(BackendClientTest, RecordsBelongToTheDeviceThatCreatedThem) {
  if (GetParam() == TransportKind::kEmbedded) GTEST_SKIP() << "an embedded service belongs to one device";
  std::shared_ptr<DataObject> record;
  {
    engine::World::Scope scope(*world_);
    record = DataObject::New("Ranking");
    record->Set("name", "shared-name");
    record->Set("score", 10);
    ASSERT_FALSE(Wait([&](Done done) { record->Save(std::move(done)); }));
  }
  const auto credential = dir.path / "device-a" / BackendClient::kDeviceCredentialFileName;
  struct stat info {};
  ASSERT_EQ(::stat(credential.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  Launch("device-b");
  {
    engine::World::Scope scope(*world_);
    std::vector<std::shared_ptr<DataObject>> found;
    Query("Ranking").WhereEqualTo("name", "shared-name").Find([&](const std::optional<Error>&, auto records) {
      found = std::move(records);
    });
    Settle();
    ASSERT_EQ(found.size(), 1u);
    found[0]->Set("score", 99);
    EXPECT_EQ(Wait([&](Done done) { found[0]->Save(std::move(done)); })->code, "E403001");
    EXPECT_EQ(Wait([&](Done done) { found[0]->Delete(std::move(done)); })->code, "E403001");
  }

  Launch("device-a");
  engine::World::Scope scope(*world_);
  record->Set("score", 11);
  EXPECT_FALSE(Wait([&](Done done) { record->Save(std::move(done)); }));
  EXPECT_FALSE(Wait([&](Done done) { record->Delete(std::move(done)); }));
}

TEST_P(BackendClientTest, PushEventsReachTheMainThread) {
  // Registration happens when the client starts; listen from the next launch on.
  std::vector<std::optional<std::string>> registrations;
  std::vector<std::string> received;
  world_.reset();
  engine::WorldConfig config;
  config.dataDir = dir.path / "device-p";
  world_ = std::make_unique<engine::World>(config);
  BackendClientConfig backend;
  backend.location =
      GetParam() == TransportKind::kEmbedded ? "embedded" : "127.0.0.1:" + std::to_string(server_->port);
  client_ = &BackendClient::Install(*world_, backend);
  const auto mainThread = std::this_thread::get_id();
  client_->AddPushRegistrationHandler([&](const std::optional<std::string>& error) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    registrations.push_back(error);
  });
  const int id = client_->AddPushReceivedHandler([&](const Value& payload) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    received.push_back(payload.AsText());
  });
  Settle();
  world_->Step(0.016f);
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_FALSE(registrations[0].has_value());

  std::thread network([&] { client_->RaisePushReceived(Value("hello")); });
  network.join();
  EXPECT_TRUE(received.empty());  // not before the main thread takes it
  world_->Step(0.016f);
  EXPECT_EQ(received, std::vector<std::string>{"hello"});
  client_->RemovePushReceivedHandler(id);
  client_->RaisePushReceived(Value("again"));
  world_->Step(0.016f);
  EXPECT_EQ(received.size(), 1u);
}

// A notification the operator sends reaches the device's handlers on its main thread, through the
// client's polling; it arrives once.
TEST(BackendPushDeliveryTest, SentNotificationsArriveOnTheMainThreadOnce) {
  for (TransportKind kind : {TransportKind::kEmbedded, TransportKind::kHttp}) {
    SCOPED_TRACE(KindName(kind));
    TempDir dir;
    ServiceStack stack(kind, dir.path / "server.sqlite");
    engine::WorldConfig config;
    config.dataDir = dir.path / "device";
    engine::World world(config);
    BackendClientConfig backend;
    backend.transport = stack.transport;
    backend.pushPollSeconds = 0.5f;
    BackendClient& client = BackendClient::Install(world, backend);
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> received;
    client.AddPushReceivedHandler([&](const Value& payload) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      received.push_back(payload.AsText());
    });
    SettleWorld(world, client);
    const std::string deviceId = world.device().uniqueIdentifier();

    // Sent from the operator's side, one through the service itself and one over the interface.
    std::thread operatorThread([&] { EXPECT_FALSE(stack.service().SendNotification(deviceId, "first")); });
    operatorThread.join();
    EXPECT_EQ(stack
                  .Call("POST", "/v1/push", {{"deviceId", deviceId}, {"payload", "second"}},
                        ServiceStack::kPushSenderKey)
                  .status,
              200);
    EXPECT_TRUE(received.empty());
    for (int i = 0; i < 20000 && received.size() < 2; ++i) {
      world.Step(0.05f);
      if (received.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(received, (std::vector<std::string>{"first", "second"}));
    for (int i = 0; i < 40; ++i) world.Step(0.05f);  // two more polls find nothing new
    SettleWorld(world, client);
    world.Step(0.05f);
    EXPECT_EQ(received.size(), 2u);
  }
}

TEST(BackendPushDeliveryTest, AClientThatDoesNotPollFetchesWhenAsked) {
  TempDir dir;
  ServiceStack stack(TransportKind::kEmbedded, dir.path / "server.sqlite");
  engine::WorldConfig config;
  config.dataDir = dir.path / "device";
  engine::World world(config);
  BackendClientConfig backend;
  backend.transport = stack.transport;
  BackendClient& client = BackendClient::Install(world, backend);
  std::vector<std::string> received;
  client.AddPushReceivedHandler([&](const Value& payload) { received.push_back(payload.AsText()); });
  SettleWorld(world, client);
  EXPECT_FALSE(stack.service().SendNotification(world.device().uniqueIdentifier(), "hello"));
  for (int i = 0; i < 100; ++i) world.Step(0.05f);
  EXPECT_EQ(client.InFlight(), 0);
  EXPECT_TRUE(received.empty());
  client.FetchNotifications();
  SettleWorld(world, client);
  world.Step(0.05f);
  EXPECT_EQ(received, std::vector<std::string>{"hello"});
}

// The client installed on first use takes its location from the world's settings; a location it cannot use or
// a server that is not there fails every call with "E503002", on the main thread, and nothing else.
TEST(BackendClientSettingsTest, UnusableLocationsFailCallsCleanly) {
  for (const char* location : {"ftp://nowhere.example", "127.0.0.1:1"}) {
    std::string error;
    auto settings = engine::Settings::FromJsonText(
        json{{"backend", {{"location", location}, {"registerForPush", false}, {"timeoutSeconds", 2}}}}.dump(),
        &error);
    ASSERT_TRUE(settings) << error;
    const BackendClientConfig config = BackendClientConfig::FromSettings(*settings);
    EXPECT_EQ(config.location, location);
    EXPECT_FALSE(config.registerForPush);
    EXPECT_EQ(config.timeoutSeconds, 2);

    engine::World world;
    world.Set(std::make_unique<engine::Settings>(*settings));
    engine::World::Scope scope(world);
    BackendClient& client = BackendClient::Current();
    EXPECT_EQ(&client, &BackendClient::Current());
    std::optional<Error> result;
    User::LogIn("someone", "pw", [&](const std::optional<Error>& e) { result = e; });
    SettleWorld(world, client);
    ASSERT_TRUE(result) << location;
    EXPECT_EQ(result->code, "E503002") << location;
    EXPECT_FALSE(User::Current());
  }
}

// A service that answers nonsense: every call fails with an error, the client keeps no half-read state.
class ScriptedTransport : public Transport {
 public:
  explicit ScriptedTransport(ApiReply reply) : reply_(std::move(reply)) {}
  ApiReply Call(const ApiRequest&) override { return reply_; }

 private:
  ApiReply reply_;
};

TEST(BackendClientRepliesTest, UnreadableRepliesBecomeErrors) {
  const ApiReply replies[] = {
      {200, "not json"},
      {200, "[1, 2]"},
      {200, R"({"user": 5, "sessionToken": 1})"},
      {200, R"({"objects": "x"})"},
      {200, R"({"count": "7"})"},
      {500, ""},
      {418, R"({"code": 7})"},
      {503, R"({"code": "E503001", "message": "maintenance"})"},
  };
  for (const ApiReply& reply : replies) {
    engine::World world;
    BackendClientConfig config;
    config.transport = std::make_shared<ScriptedTransport>(reply);
    config.registerForPush = false;
    BackendClient& client = BackendClient::Install(world, config);
    engine::World::Scope scope(world);
    std::vector<std::string> codes;
    const auto note = [&](const std::optional<Error>& e) { codes.push_back(e ? e->code : "ok"); };
    client.LogIn("a", "b", note);
    auto user = User::New("a", "a@mail.test", "b");
    client.SignUp(user, note);
    auto record = DataObject::New("Ranking");
    record->Set("score", 1);
    client.Save(record, note);
    std::size_t found = 99;
    Query("Ranking").Find(
        [&](const std::optional<Error>& e, std::vector<std::shared_ptr<DataObject>> records) {
          note(e);
          found = records.size();
        });
    Query("Ranking").Count([&](const std::optional<Error>& e, std::int64_t) { note(e); });
    SettleWorld(world, client);
    ASSERT_EQ(codes.size(), 5u) << reply.body;
    for (const auto& code : codes) {
      EXPECT_NE(code, "ok") << reply.status << " " << reply.body;
      EXPECT_EQ(code[0], 'E') << reply.body;
    }
    if (reply.body.find("E503001") != std::string::npos) {
      EXPECT_EQ(codes[0], "E503001");
    }
    EXPECT_EQ(found, 0u);
    EXPECT_FALSE(client.IsSignedIn());
    EXPECT_TRUE(record->Id().empty());
    EXPECT_TRUE(record->HasPendingChanges());  // a failed save keeps its changes for the next one
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, BackendClientTest,
                         ::testing::Values(TransportKind::kEmbedded, TransportKind::kHttp),
                         [](const auto& row) { return KindName(row.param); });

}  // namespace
}  // namespace backend::testing

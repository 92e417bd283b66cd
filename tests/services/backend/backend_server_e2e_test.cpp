// brontel-backend as users run it: a real process on a port the system picks, reached over HTTP.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/service_stack.h"

namespace backend::testing {
namespace {

class BackendProcess {
 public:
  explicit BackendProcess(const std::filesystem::path& db)
      : BackendProcess(std::vector<std::string>{"--db", db.string()}) {}
  // With these arguments after "--port 0"; stdout and stderr are read until the listening line or the end.
  explicit BackendProcess(std::vector<std::string> args) {
    args.insert(args.begin(), {BRONTEL_BACKEND_PATH, "--port", "0"});
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(BRONTEL_BACKEND_PATH, argv.data());
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
    std::string line;
    const std::string marker = "listening on http://127.0.0.1:";
    while (ReadLine(line)) {
      output_ += line + "\n";
      if (auto at = line.find(marker); at != std::string::npos) {
        port_ = std::stoi(line.substr(at + marker.size()));
        break;
      }
    }
  }
  ~BackendProcess() {
    if (pid_ > 0 && !stopped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }
  // What the process printed up to its listening line (all of it, when it never listened).
  const std::string& output() const { return output_; }

  // The exit status of a process that ends by itself.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    stopped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // SIGTERM, then the exit status.
  int Stop() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    stopped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // The poll bound only guards against a hang; nothing depends on how fast the line comes.
  bool ReadLine(std::string& line) {
    line.clear();
    char c;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 30000) <= 0) return false;
      if (read(fd_, &c, 1) != 1) return !line.empty();
      if (c == '\n') return true;
      line += c;
    }
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  int port_ = 0;
  bool stopped_ = false;
  std::string output_;
};

ApiReply Call(int port, const std::string& method, const std::string& path, const std::string& body,
              const std::string& token = "", const std::string& device = "") {
  HttpTransport transport("http://127.0.0.1:" + std::to_string(port), 5);
  return transport.Call(ApiRequest{method, path, body, token, device});
}

nlohmann::json Json(const ApiReply& reply) {
  return nlohmann::json::parse(reply.body, nullptr, false);
}

TEST(BackendServerE2eTest, ServesStopsCleanlyAndKeepsItsData) {
  TempDir dir;
  const auto db = dir.path / "server.sqlite";
  {
    BackendProcess server(db);
    ASSERT_GT(server.port(), 0);
    const std::string signUp = R"({"userName": "e2e", "email": "e2e@mail.test", "password": "pw"})";
    EXPECT_EQ(Call(server.port(), "POST", "/v1/users", signUp).status, 201);
    const ApiReply broken = Call(server.port(), "POST", "/v1/login", "{\"userName\": ");
    EXPECT_EQ(broken.status, 400);
    EXPECT_NE(broken.body.find("E400001"), std::string::npos);
    const ApiReply unknown = Call(server.port(), "GET", "/admin", "");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_NE(unknown.body.find("E404002"), std::string::npos);
    EXPECT_EQ(server.Stop(), 0);
  }
  BackendProcess again(db);
  ASSERT_GT(again.port(), 0);
  EXPECT_EQ(Call(again.port(), "POST", "/v1/login", R"({"userName": "e2e", "password": "pw"})").status, 200);
  EXPECT_EQ(again.Stop(), 0);
}

TEST(BackendServerE2eTest, UnreachablePostgresStopsTheStartWithAClearMessageAndNoPassword) {
  // A loopback port that nothing listens on (taken from the system, then let go).
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int port = ntohs(addr.sin_port);
  close(fd);

  const std::string url = "postgresql://brontel:pw-never-shown@127.0.0.1:" + std::to_string(port) + "/game";
  BackendProcess server({"--store", url});
  EXPECT_EQ(server.port(), 0) << server.output();
  EXPECT_EQ(server.Wait(), 69);
  EXPECT_NE(server.output().find("cannot connect to postgresql://brontel:***@127.0.0.1"), std::string::npos)
      << server.output();
  EXPECT_EQ(server.output().find("pw-never-shown"), std::string::npos) << server.output();
}

// Two processes on one PostgreSQL database are one backend: whatever one writes or counts, the other sees.
TEST(BackendServerE2eTest, TwoProcessesOnOneDatabaseServeOneUserBase) {
  BRONTEL_REQUIRE_STORE(StoreKind::kPostgres);
  const std::string url = PostgresCluster::Shared().NewDatabase();
  ASSERT_FALSE(url.empty());
  BackendProcess a({"--store", url});
  BackendProcess b({"--store", url});
  ASSERT_GT(a.port(), 0) << a.output();
  ASSERT_GT(b.port(), 0) << b.output();
  EXPECT_EQ(a.output().find(PostgresCluster::Shared().Password()), std::string::npos) << a.output();

  const std::string signUp = R"({"userName": "both", "email": "both@mail.test", "password": "right"})";
  ASSERT_EQ(Call(a.port(), "POST", "/v1/users", signUp).status, 201);
  const ApiReply in = Call(a.port(), "POST", "/v1/login", R"({"userName": "both", "password": "right"})");
  ASSERT_EQ(in.status, 200);
  const std::string token = Json(in)["sessionToken"];
  const std::string id = Json(in)["user"]["id"];

  // The session made through A saves through B; A reads what B saved.
  const ApiReply saved = Call(b.port(), "PUT", "/v1/users/" + id, R"({"fields": {"Coin": 42}})", token);
  ASSERT_EQ(saved.status, 200) << saved.body;
  const ApiReply read = Call(a.port(), "GET", "/v1/users/" + id, "", token);
  ASSERT_EQ(read.status, 200) << read.body;
  EXPECT_EQ(Json(read)["user"]["fields"]["Coin"], 42);

  // A device registered through B writes a record through A, and keeps it through B.
  const ApiReply device =
      Call(b.port(), "POST", "/v1/installations", R"({"deviceId": "phone", "applicationId": "brontel"})");
  ASSERT_EQ(device.status, 200) << device.body;
  const std::string credential = Json(device)["deviceCredential"];
  const ApiReply made =
      Call(a.port(), "POST", "/v1/classes/Ranking", R"({"fields": {"score": 7}})", "", credential);
  ASSERT_EQ(made.status, 201) << made.body;
  const std::string path = "/v1/classes/Ranking/" + Json(made)["object"]["id"].get<std::string>();
  EXPECT_EQ(Call(b.port(), "PUT", path, R"({"fields": {"score": 8}})", "", credential).status, 200);
  EXPECT_EQ(Json(Call(a.port(), "GET", path, ""))["object"]["fields"]["score"], 8);

  // Failed log-ins count across both: five wrong guesses split over A and B, then even the right password
  // is refused from this address through either.
  for (int i = 0; i < 5; ++i) {
    const int port = i % 2 == 0 ? a.port() : b.port();
    EXPECT_EQ(Json(Call(port, "POST", "/v1/login", R"({"userName": "both", "password": "wrong"})"))["code"],
              "E401002");
  }
  for (int port : {a.port(), b.port()}) {
    EXPECT_EQ(Json(Call(port, "POST", "/v1/login", R"({"userName": "both", "password": "right"})"))["code"],
              "E429002");
  }
  EXPECT_EQ(a.Stop(), 0);
  EXPECT_EQ(b.Stop(), 0);
}

// A SQLite deployment moves to PostgreSQL: accounts, sessions, records and device credentials keep working.
TEST(BackendServerE2eTest, CopyFromSqliteCarriesUsersSessionsAndRecordsOnce) {
  BRONTEL_REQUIRE_STORE(StoreKind::kPostgres);
  TempDir dir;
  const auto db = dir.path / "old.sqlite";
  std::string token, credential, recordPath;
  {
    BackendProcess old(db);
    ASSERT_GT(old.port(), 0);
    const ApiReply up =
        Call(old.port(), "POST", "/v1/users",
             R"({"userName": "mover", "email": "m@mail.test", "password": "pw", "fields": {"Coin": 3}})");
    ASSERT_EQ(up.status, 201);
    token = Json(up)["sessionToken"];
    ASSERT_EQ(Call(old.port(), "POST", "/v1/login", R"({"userName": "mover", "password": "pw"})").status,
              200);
    credential = Json(Call(old.port(), "POST", "/v1/installations",
                           R"({"deviceId": "phone", "applicationId": "brontel"})"))["deviceCredential"];
    const ApiReply made =
        Call(old.port(), "POST", "/v1/classes/Ranking", R"({"fields": {"score": 5}})", "", credential);
    ASSERT_EQ(made.status, 201);
    recordPath = "/v1/classes/Ranking/" + Json(made)["object"]["id"].get<std::string>();
    EXPECT_EQ(old.Stop(), 0);
  }
  const std::string url = PostgresCluster::Shared().NewDatabase();
  ASSERT_FALSE(url.empty());
  BackendProcess copy({"--copy-from", "sqlite:" + db.string(), "--store", url});
  EXPECT_EQ(copy.Wait(), 0) << copy.output();
  EXPECT_NE(copy.output().find("copied 1 users, 2 sessions, 1 records and 1 devices"), std::string::npos)
      << copy.output();
  EXPECT_EQ(copy.output().find(PostgresCluster::Shared().Password()), std::string::npos) << copy.output();
  // Again: everything is there already, nothing is copied twice.
  BackendProcess again({"--copy-from", "sqlite:" + db.string(), "--store", url});
  EXPECT_EQ(again.Wait(), 0) << again.output();
  EXPECT_NE(again.output().find("copied 0 users, 0 sessions, 0 records and 0 devices"), std::string::npos)
      << again.output();

  BackendProcess moved({"--store", url});
  ASSERT_GT(moved.port(), 0) << moved.output();
  const ApiReply in = Call(moved.port(), "POST", "/v1/login", R"({"userName": "mover", "password": "pw"})");
  ASSERT_EQ(in.status, 200) << in.body;
  const ApiReply me =
      Call(moved.port(), "GET", "/v1/users/" + Json(in)["user"]["id"].get<std::string>(), "", token);
  ASSERT_EQ(me.status, 200) << me.body;  // the session from before the move
  EXPECT_EQ(Json(me)["user"]["fields"]["Coin"], 3);
  EXPECT_EQ(Call(moved.port(), "PUT", recordPath, R"({"fields": {"score": 6}})", "", credential).status, 200);
  EXPECT_EQ(Json(Call(moved.port(), "GET", recordPath, ""))["object"]["fields"]["score"], 6);
  EXPECT_EQ(moved.Stop(), 0);
}

// The operator's key comes from the environment; a server started without it lets nobody send.
TEST(BackendServerE2eTest, NotificationsNeedTheOperatorKeyFromTheEnvironment) {
  TempDir dir;
  const std::string device = R"({"deviceId": "e2e-device", "applicationId": "com.brontel.tank"})";
  const std::string hello = R"({"deviceId": "e2e-device", "payload": "hello"})";
  for (const char* key : {"", "e2e-operator-key"}) {
    SCOPED_TRACE(key);
    if (*key != '\0') {
      ::setenv("BRONTEL_BACKEND_PUSH_KEY", key, 1);
    } else {
      ::unsetenv("BRONTEL_BACKEND_PUSH_KEY");
    }
    BackendProcess server(dir.path / (std::string("server") + key + ".sqlite"));
    ::unsetenv("BRONTEL_BACKEND_PUSH_KEY");
    ASSERT_GT(server.port(), 0);
    const ApiReply registered = Call(server.port(), "POST", "/v1/installations", device);
    ASSERT_EQ(registered.status, 200);
    const std::string credential = nlohmann::json::parse(registered.body).value("deviceCredential", "");
    EXPECT_EQ(Call(server.port(), "POST", "/v1/push", hello, "guess").status, 403);
    EXPECT_EQ(Call(server.port(), "POST", "/v1/push", hello, key).status, *key != '\0' ? 200 : 403);
    const ApiReply fetched = Call(server.port(), "POST", "/v1/installations/notifications", "{}", "", credential);
    EXPECT_EQ(nlohmann::json::parse(fetched.body)["notifications"],
              *key != '\0' ? nlohmann::json::array({"hello"}) : nlohmann::json::array());
    EXPECT_EQ(server.Stop(), 0);
  }
}

}  // namespace
}  // namespace backend::testing

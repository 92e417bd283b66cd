// brontel-backend as users run it: a real process on a port the system picks, reached over HTTP.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/service_stack.h"

namespace backend::testing {
namespace {

class BackendProcess {
 public:
  explicit BackendProcess(const std::filesystem::path& db) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(BRONTEL_BACKEND_PATH, BRONTEL_BACKEND_PATH, "--port", "0", "--db", db.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
    std::string line;
    const std::string marker = "listening on http://127.0.0.1:";
    while (ReadLine(line)) {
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
};

ApiReply Call(int port, const std::string& method, const std::string& path, const std::string& body,
              const std::string& token = "") {
  HttpTransport transport("http://127.0.0.1:" + std::to_string(port), 5);
  return transport.Call(ApiRequest{method, path, body, token});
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
    const std::string token = nlohmann::json::parse(registered.body).value("installationToken", "");
    EXPECT_EQ(Call(server.port(), "POST", "/v1/push", hello, "guess").status, 403);
    EXPECT_EQ(Call(server.port(), "POST", "/v1/push", hello, key).status, *key != '\0' ? 200 : 403);
    const ApiReply fetched =
        Call(server.port(), "POST", "/v1/installations/notifications",
             nlohmann::json{{"deviceId", "e2e-device"}, {"installationToken", token}}.dump());
    EXPECT_EQ(nlohmann::json::parse(fetched.body)["notifications"],
              *key != '\0' ? nlohmann::json::array({"hello"}) : nlohmann::json::array());
    EXPECT_EQ(server.Stop(), 0);
  }
}

}  // namespace
}  // namespace backend::testing

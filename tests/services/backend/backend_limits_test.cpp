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

class BackendLimitsTest : public ::testing::TestWithParam<TransportKind> {
 protected:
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

INSTANTIATE_TEST_SUITE_P(Transports, BackendLimitsTest,
                         ::testing::Values(TransportKind::kEmbedded, TransportKind::kHttp),
                         [](const auto& info) { return KindName(info.param); });

}  // namespace
}  // namespace backend::testing

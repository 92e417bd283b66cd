// What only a database server can do to the backend: go away mid-run and come back. The suites shared with
// SQLite run on PostgreSQL through StackParam.
#include <gtest/gtest.h>

#include "support/service_stack.h"

namespace backend::testing {
namespace {

using nlohmann::json;

TEST(StoreLocationTest, PasswordsAreMaskedAndLocationsParsed) {
  struct Case {
    std::string text;
    std::string masked;
  };
  const std::vector<Case> cases = {
      {"postgresql://game:s3cret@db.internal:5432/brontel", "postgresql://game:***@db.internal:5432/brontel"},
      {"postgres://game:p%40ss@10.0.0.5/brontel?sslmode=require",
       "postgres://game:***@10.0.0.5/brontel?sslmode=require"},
      {"postgresql://game@db/brontel?password=s3cret&sslmode=require",
       "postgresql://game@db/brontel?password=***&sslmode=require"},
      {"host=db user=game password='s3 cret' dbname=brontel",
       "host=db user=game password=*** dbname=brontel"},
      {"postgresql://db/brontel", "postgresql://db/brontel"},
      {"sqlite:/var/lib/brontel/backend.sqlite", "sqlite:/var/lib/brontel/backend.sqlite"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskStoreUrl(c.text), c.masked) << c.text;

  EXPECT_EQ(ParseStoreLocation("postgresql://db/x").kind, StoreLocation::Kind::kPostgres);
  EXPECT_EQ(ParseStoreLocation("postgres://db/x").kind, StoreLocation::Kind::kPostgres);
  const StoreLocation file = ParseStoreLocation("sqlite:game.sqlite");
  EXPECT_EQ(file.kind, StoreLocation::Kind::kSqlite);
  EXPECT_EQ(file.target, "game.sqlite");
  EXPECT_EQ(ParseStoreLocation("plain.sqlite").target, "plain.sqlite");
}

// The server stops under a running service: calls answer "E503001" (not a plain failure), and once it is
// back the pool reconnects and everything acknowledged before is still there.
TEST(PostgresOutageTest, CallsAreUnavailableWhileTheDatabaseIsDownAndTheStoreReconnects) {
  BRONTEL_REQUIRE_STORE(StoreKind::kPostgres);
  TempDir dir;
  ServiceStack stack({TransportKind::kHttp, StoreKind::kPostgres}, dir.path / "unused.sqlite");
  const json up = {{"userName", "steady"}, {"email", "s@mail.test"}, {"password", "pw"}};
  const auto made = stack.Call("POST", "/v1/users", up);
  ASSERT_EQ(made.status, 201);
  const std::string token = made.body["sessionToken"];
  const std::string path = "/v1/users/" + made.body["user"]["id"].get<std::string>();
  ASSERT_EQ(stack.Call("PUT", path, {{"fields", {{"Coin", 9}}}}, token).status, 200);

  ASSERT_TRUE(PostgresCluster::Shared().Stop());
  for (int i = 0; i < 3; ++i) {
    const auto down = stack.Call("GET", path, nullptr, token);
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(down.body["code"], "E503001");
  }
  const auto login = stack.Call("POST", "/v1/login", {{"userName", "steady"}, {"password", "pw"}});
  EXPECT_EQ(login.body["code"], "E503001");

  ASSERT_TRUE(PostgresCluster::Shared().Restart());
  const auto back = stack.Call("GET", path, nullptr, token);
  ASSERT_EQ(back.status, 200) << back.body;
  EXPECT_EQ(back.body["user"]["fields"]["Coin"], 9);
  EXPECT_EQ(stack.Call("POST", "/v1/login", {{"userName", "steady"}, {"password", "pw"}}).status, 200);
}

}  // namespace
}  // namespace backend::testing

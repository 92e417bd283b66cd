/*
 * Runs the lobby's country lookup against a real HTTP server on loopback. The server answers from
 * its own thread with whatever body, status and delay the test has set, and loading the lobby
 * starts the request. A test stores "XX" as the country first, sets the answer, then steps the
 * lobby until the code changes or a failure is logged. The outcome is read from the profile and
 * the log.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "support/lobby_world.h"
#include "support/unused_port.h"

namespace brontel::testing {
namespace {

// The geo-IP service on loopback, answering "/json" with the body a test sets.
class GeoIpLookup : public LobbyWorld {
 protected:
  void SetUp() override {
    // The handler runs on the server's thread. It copies the answer under the lock and sleeps
    // after releasing it, so a slow reply does not block a test that sets the next one.
    server_.Get("/json", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      std::string reply;
      int status = 200;
      int delayMs = 0;
      {
        std::lock_guard lock(mutex_);
        reply = body_;
        status = status_;
        delayMs = delayMs_;
      }
      if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      res.status = status;
      res.set_content(reply, "application/json");
    });
    // The port is bound before the thread starts, because its number is needed for the host
    // setting below.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    PointAt("127.0.0.1:" + std::to_string(port_));
    // Both limits are well under the 1500 ms delay used below and keep the failing lookups short.
    // They are set before the lobby is loaded.
    Config().Set("web.connectTimeoutMs", "300");
    Config().Set("web.readTimeoutMs", "300");
  }
  void TearDown() override {
    // The lobby's HTTP client goes first, cutting a request the server still holds.
    scope.reset();
    world.reset();
    // Stopping the server makes the listening call return; without it the join would wait forever.
    server_.stop();
    thread_.join();
  }

  void PointAt(const std::string& host) { Config().Set("geoIp.host", host); }
  // Replaces body, status and delay together, so no status or delay is left over from an earlier
  // answer.
  void Answer(std::string body, int status = 200, int delayMs = 0) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
    status_ = status;
    delayMs_ = delayMs;
  }
  // Loads the lobby and steps until its lookup has ended in a country code or a logged failure.
  void LookUp() {
    LoadLobby();
    // "XX" stands for no answer yet. If the country were anything else, or an old failure were
    // still in the log, the wait would end at once, so callers reset both first.
    ASSERT_TRUE(StepUntil([this] { return Profile()->CountryCode() != "XX" || Failures() > 0; }, 3000));
    // A few more steps give a second log line or a late change of the country the chance to show
    // up before the checks.
    Step(3);
  }
  std::size_t Failures() const { return LogCount("LobbyManager: the geo-IP"); }

  // Raised on the server's thread and read by the test, hence atomic.
  std::atomic<int> requests{0};
  int port_ = 0;

 private:
  httplib::Server server_;
  std::thread thread_;
  // Guards the three answer fields below, which the test writes and the server's thread reads.
  std::mutex mutex_;
  std::string body_;
  int status_ = 200;
  int delayMs_ = 0;
};

TEST_F(GeoIpLookup, TheReplysCountryCodeBecomesTheProfiles) {
  Prefs().SetString("CountryCode", "XX");
  Answer(R"({"status":"success","country":"South Korea","countryCode":"KR","lat":37.5,"lon":127.0,
             "city":"Seoul","As":"AS4766"})");
  LookUp();
  EXPECT_EQ(Profile()->CountryCode(), "KR");
  EXPECT_EQ(requests.load(), 1);
  EXPECT_EQ(Failures(), 0u);
}

// An object without a code still counts as an answer: it clears the country and logs no failure,
// unlike the replies in the next test.
TEST_F(GeoIpLookup, AnObjectWithoutACountryCodeEmptiesIt) {
  Prefs().SetString("CountryCode", "XX");
  Answer(R"({"status":"fail"})");
  LookUp();
  EXPECT_EQ(Profile()->CountryCode(), "");
  EXPECT_EQ(Failures(), 0u);
}

// Whatever the service answers that is not a location leaves the country as it was, with one log line.
TEST_F(GeoIpLookup, OddRepliesLeaveTheCountryWithOneLogLine) {
  struct Row {
    const char* what;
    std::string body;
    int status;
  };
  // Several rows do contain "KR", but in a place, type, size or status that must be refused. The
  // two nested rows are well formed and go deep enough to exhaust the stack of a parser that
  // recurses without a limit.
  const Row rows[] = {
      {"invalid JSON", R"({"countryCode":"KR")", 200},
      {"an array", R"([{"countryCode":"KR"}])", 200},
      {"a code in a list", R"({"countryCode":["KR"]})", 200},
      {"a code of yes or no", R"({"countryCode":true})", 200},
      {"deep nesting", std::string(200000, '[') + std::string(200000, ']'), 200},
      {"deep objects",
       [] {
         // Builds 100000 objects, each inside the other around a single 1, with every brace
         // closed.
         std::string s;
         for (int i = 0; i < 100000; ++i) s += R"({"a":)";
         s += "1";
         s += std::string(100000, '}');
         return s;
       }(),
       200},
      {"ten megabytes", R"({"countryCode":"KR","zip":")" + std::string(10u << 20, 'x') + R"("})", 200},
      {"a server error", R"({"countryCode":"KR"})", 500},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The log must be empty before each row, since the wait ends on any logged failure and the
    // check expects exactly one.
    world->log().Clear();
    Prefs().SetString("CountryCode", "XX");
    Answer(row.body, row.status);
    LookUp();
    EXPECT_EQ(Profile()->CountryCode(), "XX");
    EXPECT_EQ(Failures(), 1u);
  }
}

TEST_F(GeoIpLookup, AnUnreachableOrSilentHostEndsThroughTheTimeOuts) {
  Prefs().SetString("CountryCode", "XX");
  // First case: nothing listens on this port, so the connection itself fails.
  PointAt("127.0.0.1:" + std::to_string(UnusedPort()));
  LookUp();
  EXPECT_EQ(Profile()->CountryCode(), "XX");
  EXPECT_EQ(Failures(), 1u);

  world->log().Clear();
  PointAt("127.0.0.1:" + std::to_string(port_));
  // Second case: the server accepts but answers after 1500 ms, past the read limit of 300 ms. The
  // "KR" it would send must not reach the profile.
  Answer(R"({"countryCode":"KR"})", 200, 1500);
  LookUp();
  EXPECT_EQ(Profile()->CountryCode(), "XX");
  EXPECT_EQ(Failures(), 1u);
}

TEST_F(GeoIpLookup, WithoutAHostSettingThereIsNoLookup) {
  Prefs().SetString("CountryCode", "XX");
  PointAt("");
  LoadLobby();
  // Gives a stray request time to arrive before the counter is read.
  Step(5);
  EXPECT_EQ(requests.load(), 0);
  EXPECT_EQ(Profile()->CountryCode(), "XX");
  EXPECT_EQ(LogCount("the setting geoIp.host is missing"), 1u);
}

}  // namespace
}  // namespace brontel::testing

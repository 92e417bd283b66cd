#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/client_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kWinScore = 12;

fs::path FreshFolder(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("brontel-e2e-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The JSON summaries among a client's output lines.
std::vector<json> Summaries(const std::vector<std::string>& lines) {
  std::vector<json> out;
  for (const std::string& line : lines) {
    if (line.empty() || line.front() != '{') continue;
    json j = json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.contains("result")) out.push_back(j);
  }
  return out;
}

// The integer a preference file ("brontel-prefs" text: kind, key, value by tabs) holds under `key`.
std::optional<long> PrefInt(const fs::path& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  const std::string prefix = "i\t" + key + "\t";
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return std::nullopt;
}

struct ClientRun {
  int status = -1;
  std::vector<std::string> lines;
  std::vector<json> summaries;
};

ClientRun RunClient(const std::vector<std::string>& args) {
  // The lobby's country lookup stays off: tests never reach the public geo-IP service.
  std::vector<std::string> argv{BRONTEL_CLIENT_PATH, "--set", "geoIp.host="};
  argv.insert(argv.end(), args.begin(), args.end());
  e2e::ChildProcess client(argv);
  ClientRun run;
  run.lines = client.ReadAll();
  run.status = client.Wait();
  run.summaries = Summaries(run.lines);
  return run;
}

// What every summary must hold, ended or not.
void ExpectConsistent(const json& s) {
  const std::string result = s.at("result");
  ASSERT_TRUE(result == "win" || result == "lose" || result == "timeout") << s.dump();
  const int own = s.at("ownTeamScore");
  const int enemy = s.at("enemyTeamScore");
  EXPECT_GE(own, 0);
  EXPECT_GE(enemy, 0);
  if (result == "win") {
    EXPECT_GE(own, kWinScore) << s.dump();
    EXPECT_LT(enemy, kWinScore) << s.dump();
  } else if (result == "lose") {
    EXPECT_GE(enemy, kWinScore) << s.dump();
    EXPECT_LT(own, kWinScore) << s.dump();
  }
  if (result == "timeout") {
    // Nothing is settled from a match that did not end, and the summary says why.
    EXPECT_FALSE(s.at("settled").get<bool>());
    EXPECT_EQ(s.at("gold"), 0);
    EXPECT_EQ(s.at("experience"), 0);
    EXPECT_FALSE(s.value("detail", "").empty());
  } else {
    EXPECT_TRUE(s.at("settled").get<bool>());
    EXPECT_GE(s.at("gold").get<int>(), 0);
    // Experience is a tenth of the settled match score.
    EXPECT_EQ(s.at("experience").get<int>(), s.at("matchScore").get<int>() / 10);
    EXPECT_GT(s.at("matchSeconds").get<double>(), 0.0);
    // Back in the lobby, its header shows the settled totals.
    ASSERT_TRUE(s.contains("lobby")) << s.dump();
    EXPECT_EQ(s["lobby"].at("gold"), s.at("totalGold")) << s.dump();
    EXPECT_EQ(s["lobby"].at("careerScore"), s.at("totalScore")) << s.dump();
    EXPECT_GE(s["lobby"].at("level").get<int>(), 1);
    EXPECT_TRUE(s["lobby"].at("levelUp").is_boolean());
  }
}

TEST(ClientE2E, OfflineMatchEndsAndItsResultIsSettledIntoTheProfile) {
  const fs::path data = FreshFolder("offline");
  const std::vector<std::string> args{"--fast", "--quiet", "--seed", "1", "--data", data.string()};

  ClientRun first = RunClient(args);
  ASSERT_EQ(first.summaries.size(), 1u) << (first.lines.empty() ? "" : first.lines.back());
  const json& a = first.summaries[0];
  ExpectConsistent(a);
  // --quiet leaves the summary alone on the output.
  EXPECT_EQ(first.lines.size(), 1u);
  // The autopilot's side or the bots win: the match ends well inside the frame budget and is settled.
  EXPECT_NE(a.at("result"), "timeout") << a.dump();
  EXPECT_GT(a.at("matchScore").get<int>(), 0) << a.dump();
  EXPECT_EQ(a.at("totalGold"), a.at("gold"));
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(a.at("mode"), "offline");
  EXPECT_EQ(a.at("signIn"), "guest");

  // A second run on the same device starts from what the first one settled.
  ClientRun second = RunClient(args);
  ASSERT_EQ(second.summaries.size(), 1u);
  const json& b = second.summaries[0];
  ExpectConsistent(b);
  EXPECT_EQ(b.at("signIn"), "kept");
  EXPECT_NE(b.at("result"), "timeout") << b.dump();
  EXPECT_EQ(b.at("totalGold").get<int>(), a.at("totalGold").get<int>() + b.at("gold").get<int>());
  EXPECT_EQ(b.at("totalScore").get<int>(), a.at("totalScore").get<int>() + b.at("matchScore").get<int>());
  const fs::path prefs = data / "prefs.txt";
  EXPECT_EQ(PrefInt(prefs, "Coin").value_or(0), b.at("totalGold").get<int>());
  EXPECT_EQ(PrefInt(prefs, "Score").value_or(0), b.at("totalScore").get<int>());
  fs::remove_all(data);
}

TEST(ClientE2E, ABudgetTooSmallForAMatchReportsATimeout) {
  const fs::path data = FreshFolder("budget");
  ClientRun run =
      RunClient({"--fast", "--quiet", "--frames", "120", "--matches", "2", "--data", data.string()});
  ASSERT_EQ(run.summaries.size(), 2u);
  for (const json& s : run.summaries) {
    EXPECT_EQ(s.at("result"), "timeout");
    ExpectConsistent(s);
    EXPECT_LE(s.at("frames").get<int>(), 120);
  }
  EXPECT_EQ(run.summaries[1].at("match"), 2);
  EXPECT_EQ(run.status, 3);
  fs::remove_all(data);
}

// A service executable on a port the system picks: started, its port read from the line that says where it
// listens, stopped at the end.
class ServerProcess {
 public:
  ServerProcess(const std::vector<std::string>& argv, const std::string& listeningOn) : process_(argv) {
    std::string line;
    while (process_.ReadLine(line, 30)) {
      const auto at = line.find(listeningOn);
      if (at != std::string::npos) {
        port_ = std::stoi(line.substr(at + listeningOn.size()));
        break;
      }
    }
  }
  ~ServerProcess() {
    process_.Terminate();
    process_.Wait();
  }
  int port() const { return port_; }

 private:
  e2e::ChildProcess process_;
  int port_ = 0;
};

// brontel-room-server on a port the system picks.
class RoomServer : public ServerProcess {
 public:
  RoomServer() : ServerProcess({BRONTEL_ROOM_SERVER_PATH, "--port", "0"}, "listening on 127.0.0.1:") {}
};

// Two devices through a real room server: both sign in as their guests, press multiplayer, meet in one room
// on opposite sides and play the match to its end: one wins, the other loses, each settles its own result.
TEST(ClientE2E, TwoOnlineClientsPlayOneMatchToOppositeResults) {
  RoomServer server;
  ASSERT_GT(server.port(), 0);
  const fs::path dataA = FreshFolder("online-a");
  const fs::path dataB = FreshFolder("online-b");
  auto args = [&](const fs::path& data, const char* seed, bool quiet) {
    std::vector<std::string> argv{BRONTEL_CLIENT_PATH,
                                  "--online",
                                  "--fast",
                                  "--frames",
                                  "20000",
                                  "--seed",
                                  seed,
                                  "--data",
                                  data.string(),
                                  "--set",
                                  "roomServer.port=" + std::to_string(server.port())};
    if (quiet) argv.push_back("--quiet");
    return argv;
  };
  // The second player presses multiplayer once the first one's room exists, so it joins rather than making
  // a room of its own.
  e2e::ChildProcess a(args(dataA, "1", false));
  std::vector<std::string> linesA;
  std::string line;
  while (a.ReadLine(line)) {
    linesA.push_back(line);
    if (line.find("Joined room") != std::string::npos) break;
  }
  e2e::ChildProcess b(args(dataB, "2", true));
  for (const std::string& rest : a.ReadAll()) linesA.push_back(rest);
  const std::vector<json> summariesA = Summaries(linesA);
  const std::vector<json> summariesB = Summaries(b.ReadAll());
  a.Wait();
  b.Wait();
  ASSERT_EQ(summariesA.size(), 1u);
  ASSERT_EQ(summariesB.size(), 1u);
  const json& sa = summariesA[0];
  const json& sb = summariesB[0];
  for (const json* s : {&sa, &sb}) {
    ExpectConsistent(*s);
    EXPECT_EQ(s->at("mode"), "online");
    EXPECT_EQ(s->at("signIn"), "guest");
    // Both reached the match: a map was loaded and the match clock ran.
    EXPECT_GT(s->at("matchSeconds").get<double>(), 0.0) << s->dump();
  }
  EXPECT_NE(sa.at("ownTeam"), sb.at("ownTeam"));
  ASSERT_NE(sa.at("result"), "timeout") << sa.dump();
  ASSERT_NE(sb.at("result"), "timeout") << sb.dump();
  EXPECT_NE(sa.at("result"), sb.at("result"));
  // One room score, seen from both sides.
  EXPECT_EQ(sa.at("ownTeamScore"), sb.at("enemyTeamScore"));
  EXPECT_EQ(sa.at("enemyTeamScore"), sb.at("ownTeamScore"));
  fs::remove_all(dataA);
  fs::remove_all(dataB);
}

// brontel-backend on a port the system picks, with its database in `db` and its clock `clockOffsetDays`
// ahead.
class BackendServer : public ServerProcess {
 public:
  explicit BackendServer(const fs::path& db, int clockOffsetDays = 0)
      : ServerProcess({BRONTEL_BACKEND_PATH, "--port", "0", "--db", db.string(), "--clock-offset-days",
                       std::to_string(clockOffsetDays)},
                      "listening on http://127.0.0.1:") {}
};

// Member accounts through the title overlay against one real backend: a device signs up through the form,
// another logs in through the member form and keeps its sign-in for the next run, a wrong password fails
// and an offline run goes on without a sign-in.
TEST(ClientE2E, MembersSignUpAndLogInThroughTheOverlayAgainstARealBackend) {
  const fs::path root = FreshFolder("members");
  BackendServer backend(root / "server.sqlite");
  ASSERT_GT(backend.port(), 0);
  const auto run = [&](const char* device, std::vector<std::string> extra) {
    std::vector<std::string> args{
        "--fast",   "--quiet",
        "--frames", "300",
        "--data",   (root / device).string(),
        "--set",    "backend.location=http://127.0.0.1:" + std::to_string(backend.port())};
    args.insert(args.end(), extra.begin(), extra.end());
    ClientRun r = RunClient(args);
    EXPECT_EQ(r.summaries.size(), 1u) << (r.lines.empty() ? "" : r.lines.back());
    return r.summaries.empty() ? std::string() : r.summaries[0].value("signIn", std::string());
  };
  EXPECT_EQ(run("a", {"--signup", "rookie:Pass-1234:rookie@mail.test"}), "signup");
  EXPECT_EQ(run("b", {"--member", "rookie:Pass-1234"}), "member");
  EXPECT_EQ(run("b", {"--member", "rookie:Pass-1234"}), "kept");
  EXPECT_EQ(run("c", {"--member", "rookie:wrong"}), "failed");
  EXPECT_EQ(run("c", {"--signup", "rookie:other:second@mail.test"}), "failed") << "the id is taken";
  fs::remove_all(root);
}

// The daily bonus over the runs of one device against a real backend, its clock and the device's moved
// together: the guest account made on the first run was saved today, so neither that run nor a second one the
// same day pays; a run a day later pays day 1 of the cycle (30 gold), one more day later day 2 (a gem).
TEST(ClientE2E, TheDailyBonusIsPaidOnceOnEachNewDayAcrossRuns) {
  const fs::path root = FreshFolder("daily");
  const fs::path device = root / "device";
  const auto run = [&](int days) {
    BackendServer backend(root / "server.sqlite", days);
    EXPECT_GT(backend.port(), 0);
    ClientRun r = RunClient({"--fast", "--quiet", "--frames", "300", "--data", device.string(), "--set",
                             "backend.location=http://127.0.0.1:" + std::to_string(backend.port()), "--set",
                             "clock.offsetDays=" + std::to_string(days), "--set", "geoIp.host="});
    EXPECT_EQ(r.summaries.size(), 1u) << (r.lines.empty() ? "" : r.lines.back());
    return r.summaries.empty() ? json::object() : r.summaries[0];
  };
  const fs::path prefs = device / "prefs.txt";

  const json first = run(0);
  EXPECT_EQ(first.value("signIn", ""), "guest") << first.dump();
  EXPECT_FALSE(first.value("bonusPaid", true)) << first.dump();
  EXPECT_EQ(first.value("purchase", ""), "none");
  EXPECT_EQ(PrefInt(prefs, "DAILY_REWARD").value_or(0), 0);

  const json second = run(0);
  EXPECT_EQ(second.value("signIn", ""), "kept");
  EXPECT_FALSE(second.value("bonusPaid", true)) << second.dump();

  const long goldBefore = PrefInt(prefs, "Coin").value_or(0);
  const json nextDay = run(1);
  EXPECT_TRUE(nextDay.value("bonusPaid", false)) << nextDay.dump();
  EXPECT_EQ(nextDay.value("bonusKind", ""), "Coin");
  EXPECT_EQ(PrefInt(prefs, "DAILY_REWARD"), 1);
  EXPECT_GE(PrefInt(prefs, "Coin").value_or(0), goldBefore + 30);

  const json dayAfter = run(2);
  EXPECT_TRUE(dayAfter.value("bonusPaid", false)) << dayAfter.dump();
  EXPECT_EQ(dayAfter.value("bonusKind", ""), "Ruby");
  EXPECT_EQ(PrefInt(prefs, "DAILY_REWARD"), 2);
  EXPECT_EQ(PrefInt(prefs, "DAILY_REWARD_STEP").value_or(0), 0);
  fs::remove_all(root);
}

TEST(ClientE2E, BadCommandLinesAreRefused) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--matches", "0"}, {"--frames", "x"}, {"--lan"}, {"--bogus"}}) {
    ClientRun run = RunClient(args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_TRUE(run.summaries.empty());
  }
}

}  // namespace

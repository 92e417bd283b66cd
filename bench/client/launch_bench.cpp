// Launch to the first match frame of the real `brontel` executable under --fast: the second launch on one
// data folder (the device, its guest sign-in and the map's navigation tiles already kept there), timed from
// the process's start to the line --mark-first-frame prints. The first launch's time is reported beside it.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/client_options.h"

extern char** environ;

namespace {

// Starts brontel on `dataDir` and returns the seconds from its start to the mark, after the process ended;
// nothing when it could not start, gave no mark or failed.
std::optional<double> Launch(const std::filesystem::path& dataDir) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string data = dataDir.string();
  std::vector<const char*> argv = {BRONTEL_CLIENT_PATH, "--fast",          "--quiet", "--mark-first-frame",
                                   "--data",            data.c_str(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, BRONTEL_CLIENT_PATH, &actions, nullptr,
                                  const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return std::nullopt;
  }
  std::optional<double> marked;
  std::string line;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] != '\n') {
        line += buffer[i];
        continue;
      }
      if (!marked && line == brontel::app::kFirstMatchFrameMark)
        marked = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      line.clear();
    }
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return marked;
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
  double first = 0.0;
  double second = 0.0;
  int launches = 0;
  for (auto _ : state) {
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("brontel-launch-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    const std::optional<double> a = Launch(dataDir / "device-1");
    const std::optional<double> b = Launch(dataDir / "device-1");
    std::filesystem::remove_all(dataDir);
    if (!a || !b) {
      state.SkipWithError("brontel did not reach its first match frame");
      return;
    }
    state.SetIterationTime(*b);
    first += *a;
    second += *b;
    ++launches;
  }
  state.counters["launchToFirstFrameMs"] = launches > 0 ? 1000.0 * second / launches : 0.0;
  state.counters["firstLaunchToFirstFrameMs"] = launches > 0 ? 1000.0 * first / launches : 0.0;
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

#pragma once

// Runs the real executables of the game as child processes and reads their output line by line.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace e2e {

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
  }
  ~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of output; false at its end or when nothing comes for `idleSeconds` (a hang, not a speed
  // limit: the bound is generous).
  bool ReadLine(std::string& line, int idleSeconds = 120) {
    line.clear();
    char c;
    while (true) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, idleSeconds * 1000) <= 0) return false;
      if (read(fd_, &c, 1) != 1) return !line.empty();
      if (c == '\n') return true;
      line += c;
    }
  }
  // Reads the output to its end; returns the lines.
  std::vector<std::string> ReadAll(int idleSeconds = 120) {
    std::vector<std::string> lines;
    std::string line;
    while (ReadLine(line, idleSeconds)) lines.push_back(line);
    return lines;
  }
  // Waits for the exit; the exit status, or -1 when the process did not exit normally.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Terminate() {
    if (pid_ > 0 && !reaped_) kill(pid_, SIGTERM);
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool reaped_ = false;
};

}  // namespace e2e

#include "platform/xserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace xserver {

namespace {
pid_t server = -1;
}

std::string Start(int width, int height) {
  if (server > 0) Stop();
  int fds[2];
  if (pipe(fds) != 0) return {};
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return {};
  }
  if (pid == 0) {
    close(fds[0]);
    // The server goes with the test or benchmark that started it, even when
    // that one crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Its complaints about displays already taken by others are noise here.
    if (const int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDERR_FILENO);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  server = pid;
  // The server writes its display number once it accepts connections; a
  // loaded machine may take a while.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 500) <= 0) {
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        server = -1;
        break;
      }
      continue;
    }
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n <= 0) break;
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    Stop();
    return {};
  }
  return ":" + number;
}

void Stop() {
  if (server <= 0) return;
  kill(server, SIGTERM);
  int status;
  waitpid(server, &status, 0);
  server = -1;
}

}  // namespace xserver

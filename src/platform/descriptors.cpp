/*
 * Keeps descriptors 0 to 2 open and writes standard output whole, reporting the C library's error
 * text when writing or flushing fails.
 */
#include "platform/descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace descriptors {

void OpenClosedOnDevNull() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // The lowest free number is this one: every number below it is open.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

bool StdoutClosed() { return fcntl(STDOUT_FILENO, F_GETFD) == -1; }

bool WriteStdout(const std::string& text, std::string& reason) {
  // Cleared first, so a failure that sets no errno is reported as a plain write error.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 &&
      !std::ferror(stdout))
    return true;
  const int error = errno;
  reason = error != 0 ? std::strerror(error) : "write error";
  return false;
}

}  // namespace descriptors

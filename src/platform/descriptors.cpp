#include "platform/descriptors.h"

#include <fcntl.h>
#include <unistd.h>

namespace descriptors {

void OpenClosedOnDevNull() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // The lowest free number is this one: every number below it is open.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

}  // namespace descriptors

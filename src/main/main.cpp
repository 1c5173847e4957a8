#include <fcntl.h>

#include "main/handlers.h"

int main(int argc, char **argv) {
  // A standard descriptor the caller closed must not be taken over by a file
  // that the run opens (the platform's own, say), or lost output would land
  // in it. /dev/null holds it, opened the wrong way round, so that using it
  // fails as a closed one does. Each open takes the lowest free number.
  for (int fd = 0; fd <= 2; fd++)
    if (fcntl(fd, F_GETFD) < 0) open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
  return qv::run(argc, argv);
}

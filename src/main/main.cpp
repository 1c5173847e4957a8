#include <fcntl.h>
#include <poll.h>

#include "main/batch.h"
#include "main/handlers.h"

int main(int argc, char **argv) {
  // A standard descriptor the caller closed must not be taken over by a file
  // that the run opens (the platform's own, say), or lost output would land
  // in it. /dev/null holds it, opened the wrong way round, so that using it
  // fails as a closed one does. One poll asks after all three (a closed one
  // answers POLLNVAL); each open takes the lowest free number.
  static pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  if (poll(standard, 3, 0) > 0) {
    for (const pollfd &p : standard) {
      if ((p.revents & POLLNVAL) == 0) continue;
      if (p.fd == 0) {
        open("/dev/null", O_WRONLY);
        qv::stdin_closed = true;
      } else {
        open("/dev/null", O_RDONLY);
      }
    }
  }
  return qv::run(argc, argv);
}

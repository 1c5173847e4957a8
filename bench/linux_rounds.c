/* Times commands interleaved, round by round, each run on the monotonic
 * clock, and prints each command's median in microseconds:
 *
 *   linux_rounds ROUNDS LABEL -- CMD... ; LABEL -- CMD... ; ...
 *
 * prints "LABEL MEDIAN_US" for each, in order. A command's output goes to
 * /dev/null; a run that fails is reported and counted as it took. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAX_CMDS 16

static double now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static int cmp(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char **argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: linux_rounds ROUNDS LABEL -- CMD... [; LABEL -- CMD...]...\n");
    return 2;
  }
  int rounds = atoi(argv[1]), n = 0, failed[MAX_CMDS] = {0};
  char *label[MAX_CMDS];
  char **cmd[MAX_CMDS];
  for (int i = 2; i < argc && n < MAX_CMDS;) {
    label[n] = argv[i];
    if (i + 2 >= argc || strcmp(argv[i + 1], "--")) return 2;
    cmd[n] = &argv[i + 2];
    int j = i + 2;
    while (j < argc && strcmp(argv[j], ";")) ++j;
    argv[j < argc ? j : argc] = NULL;
    ++n;
    i = j + 1;
  }
  double *t = malloc(sizeof(double) * rounds * n);
  int null = open("/dev/null", O_WRONLY);
  for (int r = 0; r < rounds; ++r) {
    for (int c = 0; c < n; ++c) {
      double start = now_us();
      pid_t pid = fork();
      if (pid == 0) {
        dup2(null, 1);
        dup2(null, 2);
        execvp(cmd[c][0], cmd[c]);
        _exit(127);
      }
      int st = 0;
      waitpid(pid, &st, 0);
      t[c * rounds + r] = now_us() - start;
      if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) ++failed[c];
    }
  }
  for (int c = 0; c < n; ++c) {
    qsort(&t[c * rounds], rounds, sizeof(double), cmp);
    printf("%s %.0f", label[c], t[c * rounds + rounds / 2]);
    if (failed[c]) printf(" failed:%d", failed[c]);
    printf("\n");
  }
  return 0;
}

/* The kernel bed's setpriv for the MIPS guest: the options the bed's
 * as_user gives it, no more.
 *
 *   setpriv [--reuid UID] [--regid GID] [--clear-groups] [--inh-caps=-all]
 *           [--ambient-caps=-all] [--bounding-set=-all] [--] COMMAND [ARG...]
 *
 * Drops every capability from the sets named, then the groups, the group
 * and the user (real, effective and saved), and runs COMMAND. Fails (status
 * 127, a message on standard error) on any other option or when a step
 * fails, before COMMAND runs. */
#define _GNU_SOURCE
#include <errno.h>
#include <grp.h>
#include <linux/capability.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

static int fail(const char *what) {
  fprintf(stderr, "setpriv: %s: %s\n", what, strerror(errno));
  return 127;
}

static int usage(const char *arg) {
  fprintf(stderr, "setpriv: unsupported argument '%s'\n", arg);
  return 127;
}

/* The number after an option, as "--opt=N" or "--opt N". */
static const char *value(char **argv, int *i, const char *name) {
  size_t n = strlen(name);
  if (argv[*i][n] == '=') return argv[*i] + n + 1;
  if (argv[*i][n] == '\0' && argv[*i + 1] != NULL) return argv[++*i];
  return NULL;
}

static int number(const char *text, unsigned long *out) {
  char *end;
  if (text == NULL || *text < '0' || *text > '9') return -1;
  errno = 0;
  *out = strtoul(text, &end, 10);
  return *end == '\0' && errno == 0 ? 0 : -1;
}

int main(int argc, char **argv) {
  unsigned long uid = 0, gid = 0;
  int set_uid = 0, set_gid = 0, clear_groups = 0, inh = 0, ambient = 0, bounding = 0;
  int i;
  for (i = 1; i < argc && strncmp(argv[i], "--", 2) == 0; i++) {
    const char *a = argv[i];
    if (strcmp(a, "--") == 0) {
      i++;
      break;
    } else if (strncmp(a, "--reuid", 7) == 0 && (a[7] == '=' || a[7] == '\0')) {
      if (number(value(argv, &i, "--reuid"), &uid) != 0) return usage(a);
      set_uid = 1;
    } else if (strncmp(a, "--regid", 7) == 0 && (a[7] == '=' || a[7] == '\0')) {
      if (number(value(argv, &i, "--regid"), &gid) != 0) return usage(a);
      set_gid = 1;
    } else if (strcmp(a, "--clear-groups") == 0) {
      clear_groups = 1;
    } else if (strcmp(a, "--inh-caps=-all") == 0) {
      inh = 1;
    } else if (strcmp(a, "--ambient-caps=-all") == 0) {
      ambient = 1;
    } else if (strcmp(a, "--bounding-set=-all") == 0) {
      bounding = 1;
    } else {
      return usage(a);
    }
  }
  if (i >= argc) {
    fprintf(stderr, "setpriv: no command\n");
    return 127;
  }
  if (bounding) {
    for (int cap = 0; prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; cap++)
      if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return fail("dropping the bounding set");
  }
  if (ambient && prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0)
    return fail("clearing the ambient set");
  if (inh) {
    struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    struct __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3];
    if (syscall(SYS_capget, &header, data) != 0) return fail("capget");
    for (int k = 0; k < _LINUX_CAPABILITY_U32S_3; k++) data[k].inheritable = 0;
    if (syscall(SYS_capset, &header, data) != 0) return fail("clearing the inheritable set");
  }
  if (clear_groups && setgroups(0, NULL) != 0) return fail("setgroups");
  if (set_gid && setresgid(gid, gid, gid) != 0) return fail("setresgid");
  if (set_uid && setresuid(uid, uid, uid) != 0) return fail("setresuid");
  execvp(argv[i], argv + i);
  return fail(argv[i]);
}

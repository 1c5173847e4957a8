// Kernel modules of the backend: see modules.h.
#include "modules.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/module.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "keyed_store.h"
#include "sysfs.h"

namespace qvlinux {

namespace {

constexpr size_t kPath = 512;

bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// The name as the kernel keeps it: dashes as underscores.
void normalize(const char *name, char *out) {
  size_t i = 0;
  for (; name[i]; ++i) out[i] = name[i] == '-' ? '_' : name[i];
  out[i] = '\0';
}

bool exists(const char *path) { return access(path, F_OK) == 0; }

// /sys/module/<name> is there for every module the kernel has: a loaded one
// (which has an initstate) and a built-in one with parameters or a version.
enum class Present { No, BuiltIn, Loaded };
Present present(const ModuleDirs &d, const char *name) {
  char path[kPath];
  if (qvsysfs::make_path(path, sizeof path, "%s/%s/initstate", d.sys, name) != 0)
    return Present::No;
  if (exists(path)) return Present::Loaded;
  *strrchr(path, '/') = '\0';
  return exists(path) ? Present::BuiltIn : Present::No;
}

// The store's record of the modules the backend loaded itself, "module.<name>
// 1": only those are ever unloaded (one loaded at boot, or by another, is
// not the backend's to take away).
struct ModuleKey {
  char key[kModuleNameMax + 8];
  void set(const char *name) {
    memcpy(key, "module.", 7);
    strcpy(key + 7, name);
  }
};
bool loaded_by_backend(const char *name) {
  ModuleKey k;
  k.set(name);
  bool ours = false;
  read_keyed_lines([&](const KeyedLine &line) {
    if (line.key_len != strlen(k.key) || memcmp(line.key, k.key, line.key_len)) return 0;
    ours = line.value_len == 1 && line.value[0] == '1';
    return 1;
  });
  return ours;
}

constexpr int kMaxDeps = 64;

// The modules one call loaded or unloaded, written to the store at once.
struct Changed {
  ModuleKey key[kMaxDeps + 1];
  int n = 0;
  void add(const char *name) {
    if (n < kMaxDeps + 1) key[n++].set(name);
  }
  void record(bool loaded) const {
    KeyValue kv[kMaxDeps + 1];
    for (int i = 0; i < n; ++i) kv[i] = {key[i].key, loaded ? "1" : "0"};
    if (n) write_keyed_lines(kv, static_cast<size_t>(n));
  }
};

// Whether an LED shows a trigger of the module `name` (normalized): the
// module ledtrig_<x> gives the trigger <x> ('-' and '_' alike) and those
// named <x>-...
bool equal_names(const char *a, const char *b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char x = a[i] == '-' ? '_' : a[i], y = b[i] == '-' ? '_' : b[i];
    if (x != y) return false;
  }
  return true;
}
bool trigger_in_use(const char *name) {
  static const char kPrefix[] = "ledtrig_";
  if (strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return false;
  const char *mine = name + sizeof kPrefix - 1;
  size_t mine_len = strlen(mine);
  DIR *dir = opendir("/sys/class/leds");
  if (!dir) return false;
  bool used = false;
  while (struct dirent *e = used ? nullptr : readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    char path[kPath], text[4096];
    if (qvsysfs::make_path(path, sizeof path, "/sys/class/leds/%s/trigger", e->d_name) != 0 ||
        qvsysfs::read_value(path, text, sizeof text) < 0)
      continue;
    // The trigger shown is the one in brackets.
    const char *open = strchr(text, '[');
    const char *close = open ? strchr(open, ']') : nullptr;
    if (!close) continue;
    const char *t = open + 1;
    size_t n = static_cast<size_t>(close - t);
    used = n >= mine_len && equal_names(t, mine, mine_len) && (n == mine_len || t[mine_len] == '-');
  }
  closedir(dir);
  return used;
}

// Loads one module file (a path of modules.dep) unless its module is there,
// adding it to `loaded` when it loads it.
int insert(const ModuleDirs &d, const char *file, Changed *loaded) {
  char name[kModuleNameMax + 1];
  if (!module_of_path(file, strlen(file), name)) return -EINVAL;
  if (present(d, name) != Present::No) return 0;
  char path[kPath];
  int r = file[0] == '/' ? qvsysfs::make_path(path, sizeof path, "%s", file)
                         : qvsysfs::make_path(path, sizeof path, "%s/%s", d.lib, file);
  if (r != 0) return r;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -errno;
  // A compressed module file is handed over as it is: the kernel unpacks it.
  const char *ko = strstr(strrchr(path, '/'), ".ko");
  unsigned flags = ko && ko[3] == '.' ? MODULE_INIT_COMPRESSED_FILE : 0;
  r = static_cast<int>(syscall(SYS_finit_module, fd, "", flags));
  int err = errno;
  close(fd);
  if (r == 0) loaded->add(name);
  return r == 0 || err == EEXIST ? 0 : -err;
}

// Unloads the module `name` when the backend loaded it and no LED shows a
// trigger of it, adding it to `unloaded`: 0 (also when it is not the
// backend's to unload), -EAGAIN for a trigger in use, else the kernel's
// -errno.
int unload_own(const char *name, Changed *unloaded) {
  if (!loaded_by_backend(name)) return 0;
  // reason: "<name>: a trigger an LED shows" (left loaded)
  if (trigger_in_use(name)) return -EAGAIN;
  if (syscall(SYS_delete_module, name, O_NONBLOCK) != 0 && errno != ENOENT) return -errno;
  unloaded->add(name);
  return 0;
}

// The running kernel's directories.
int kernel_dirs(ModuleDirs *d, char (&lib)[kPath]) {
  struct utsname u;
  if (uname(&u) != 0) return -errno;
  int r = qvsysfs::make_path(lib, sizeof lib, "/lib/modules/%s", u.release);
  *d = ModuleDirs{lib, "/sys/module"};
  return r;
}

// A module of the running kernel: its name, checked and normalized, and
// the kernel's directories.
struct Kernel {
  char name[kModuleNameMax + 1];
  char lib[kPath];
  ModuleDirs dirs;
};
int kernel_module(const char *name, Kernel *k) {
  if (!module_name_ok(name)) return -EINVAL;
  normalize(name, k->name);
  return kernel_dirs(&k->dirs, k->lib);
}

// The files a modules.dep line names after its colon, split in place at
// the blanks: their number, or -E2BIG for more than kMaxDeps.
int split_deps(char *p, char *(&dep)[kMaxDeps]) {
  int n = 0;
  for (char *w = strtok_r(p, " \t", &p); w; w = strtok_r(nullptr, " \t", &p)) {
    if (n == kMaxDeps) return -E2BIG;
    dep[n++] = w;
  }
  return n;
}

}  // namespace

bool module_name_ok(const char *name) {
  size_t n = 0;
  for (; name[n]; ++n)
    if (n == kModuleNameMax || !name_char(name[n])) return false;
  return n > 0;
}

bool module_of_path(const char *path, size_t len, char *out) {
  const char *end = path + len;
  const char *base = path;
  for (const char *p = path; p < end; ++p)
    if (*p == '/') base = p + 1;
  const char *ko = nullptr;
  for (const char *p = base; p + 3 <= end; ++p)
    if (!memcmp(p, ".ko", 3) && (p + 3 == end || p[3] == '.')) {
      ko = p;
      break;
    }
  size_t n = ko ? static_cast<size_t>(ko - base) : 0;
  if (n == 0 || n > kModuleNameMax) return false;
  for (size_t i = 0; i < n; ++i) out[i] = base[i] == '-' ? '_' : base[i];
  out[n] = '\0';
  return true;
}

bool builtin_module(const ModuleDirs &d, const char *name) {
  char path[kPath];
  if (qvsysfs::make_path(path, sizeof path, "%s/modules.builtin", d.lib) != 0) return false;
  return qvsysfs::find_line(path, [name](const char *line, size_t n) {
           char got[kModuleNameMax + 1];
           return !memchr(line, '\0', n) && module_of_path(line, n, got) && !strcmp(got, name);
         }) > 0;
}

int find_module(const ModuleDirs &d, const char *name, char **out) {
  *out = nullptr;
  char path[kPath];
  int r = qvsysfs::make_path(path, sizeof path, "%s/modules.dep", d.lib);
  if (r != 0) return r;
  int err = -ENOENT;
  qvsysfs::find_line(path, [name, out, &err](const char *line, size_t n) {
    // A line holding a NUL byte is no line of depmod's: it names no file.
    if (memchr(line, '\0', n)) return false;
    const char *colon = static_cast<const char *>(memchr(line, ':', n));
    char got[kModuleNameMax + 1];
    if (!colon || !module_of_path(line, colon - line, got) || strcmp(got, name)) return false;
    *out = static_cast<char *>(malloc(n + 1));
    if (!*out) {
      err = -ENOMEM;
      return true;
    }
    memcpy(*out, line, n);
    (*out)[n] = '\0';
    (*out)[colon - line] = '\0';
    err = 0;
    return true;
  });
  return err;
}

int load_module(const char *name) {
  Kernel km;
  int r = kernel_module(name, &km);
  if (r != 0) return r;
  const ModuleDirs &d = km.dirs;
  const char *n = km.name;
  if (present(d, n) != Present::No || builtin_module(d, n)) return 0;
  char *line;
  if ((r = find_module(d, n, &line)) != 0) return r;
  // modules.dep lists a module's dependencies so that the last needs none
  // of the others: they are loaded from the last to the first.
  char *dep[kMaxDeps];
  int k = split_deps(line + strlen(line) + 1, dep);
  if (k < 0) r = k;
  Changed loaded;
  while (r == 0 && k > 0) r = insert(d, dep[--k], &loaded);
  if (r == 0) r = insert(d, line, &loaded);
  free(line);
  loaded.record(true);
  return r;
}

int unload_module(const char *name) {
  Kernel km;
  int r = kernel_module(name, &km);
  if (r != 0) return r;
  const ModuleDirs &d = km.dirs;
  const char *n = km.name;
  char *line = nullptr;
  Present p = present(d, n);
  int known = find_module(d, n, &line);
  Changed unloaded;
  if (p == Present::No) {
    // Unloaded by another since: what is loaded later is not the backend's.
    if (loaded_by_backend(n)) unloaded.add(n);
    unloaded.record(false);
    free(line);
    return known == 0 || builtin_module(d, n) ? 0 : known;
  }
  if (p == Present::Loaded) {
    r = unload_own(n, &unloaded);
    if (r == 0 && line && present(d, n) == Present::No) {
      // What it needed goes too where nothing else needs it: the kernel
      // refuses to unload a module still in use, and that is no failure.
      char *dep[kMaxDeps];
      char dn[kModuleNameMax + 1];
      int k = split_deps(line + strlen(line) + 1, dep);
      for (int i = 0; i < k; ++i)
        if (module_of_path(dep[i], strlen(dep[i]), dn) && present(d, dn) == Present::Loaded)
          unload_own(dn, &unloaded);
    }
  }
  free(line);
  unloaded.record(false);
  return r;
}

}  // namespace qvlinux

// Kernel modules of the backend, loaded and unloaded through the kernel's
// own calls (finit_module, delete_module), without modprobe: the module
// files and what each depends on come from the kernel's module directory
// (modules.dep, modules.builtin), the loaded ones from /sys/module. A
// module already loaded, or built into the kernel, needs no loading.
//
// What modprobe reads beyond that (options and blacklists in
// /etc/modprobe.d, aliases, soft dependencies) is not read here: the names
// are module names, loaded without parameters.
#pragma once

#include <stddef.h>

#include "shared_name.h"

namespace qvlinux {

// The longest module name the kernel keeps (MODULE_NAME_LEN less the NUL,
// on the 64-bit kernels where it is shortest).
constexpr size_t kModuleNameMax = 55;

// A plain module name: 1 to kModuleNameMax letters, digits, '_' and '-'.
// Anything else (a path, a blank, a dot) is no module name.
bool module_name_ok(const char *name);

// Where the kernel's modules are described: the running kernel's module
// directory and /sys/module; tests give their own.
struct ModuleDirs {
  const char *lib;  // "/lib/modules/<release>"
  const char *sys;  // "/sys/module"
};

// Loads the module `name` after the modules it depends on, keeping in the
// durable store each one it loaded: 0 when it is loaded (or was already, or is built in); -EINVAL
// for a name that is no module name, -ENOENT for one the kernel has no module of, else the kernel's
// -errno.
int load_module(const char *name) QV_SHARED_NAME("qv_load_module");
// Unloads the module `name`, then those it depended on that nothing uses
// any more (these stay loaded when the kernel refuses), each only when the
// backend loaded it itself (the durable store keeps which it did) and no
// LED shows a trigger of it. 0 when it is not loaded afterwards, is built
// in (which cannot be unloaded) or is not the backend's; -EINVAL, -ENOENT
// as above, else the kernel's -errno (-EAGAIN: still in use, by an LED
// too).
int unload_module(const char *name) QV_SHARED_NAME("qv_unload_module");

// The parts the two above are made of, on the directories given.
//
// The file of the module `name` (normalized: '-' as '_') and the files it
// depends on, from modules.dep: 0 and *line, a copy of the whole line from
// malloc, split at the colon ("kernel/.../a.ko\0 kernel/.../b.ko ..."), the
// caller frees it; -ENOENT when the file lists no such module.
int find_module(const ModuleDirs &dirs, const char *name, char **line);
// Whether modules.builtin lists the module `name` (normalized).
bool builtin_module(const ModuleDirs &dirs, const char *name);
// The module name of a module file's path (its base name up to ".ko", '-'
// as '_') into `out` of kModuleNameMax + 1 bytes: false when the path is no
// module file or the name too long.
bool module_of_path(const char *path, size_t len, char *out);

}  // namespace qvlinux

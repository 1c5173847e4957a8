// The module loader's reading of the kernel's module directory (a made-up
// one here: modules.dep, modules.builtin) and of module names. Loading and
// unloading real modules is the kernel bed's (this container has no
// module directory).
#include "modules.h"

#include <stdlib.h>

#include "files.h"

namespace {

struct Tree {
  Tree() {
    linuxtest::write_file(
        dir / "modules.dep",
        "kernel/net/sched/act_mirred.ko:\n"
        "kernel/net/netfilter/nft_flow_offload.ko.xz: kernel/net/netfilter/nf_flow_table.ko.xz "
        "kernel/net/netfilter/nf_tables.ko.xz kernel/net/netfilter/nfnetlink.ko.xz\n"
        "kernel/drivers/leds/trigger/ledtrig-timer.ko.zst:\n");
    linuxtest::write_file(dir / "modules.builtin",
                          "kernel/net/ipv6/ipv6.ko\nkernel/drivers/input/input-leds.ko\n");
  }
  qvlinux::ModuleDirs dirs() const { return {dir.path().c_str(), "/nonexistent"}; }
  linuxtest::TempDir dir;
};

TEST(Modules, NamesAreLettersDigitsDashesAndUnderscores) {
  for (const char *ok : {"act_mirred", "ledtrig-timer", "8021q", "x",
                         "a234567890123456789012345678901234567890123456789012345"})
    EXPECT_TRUE(qvlinux::module_name_ok(ok)) << ok;
  for (const char *bad : {"", "../act_mirred", "/lib/modules/x.ko", "act_mirred.ko", "a b", ".",
                          "a234567890123456789012345678901234567890123456789012345x"})
    EXPECT_FALSE(qvlinux::module_name_ok(bad)) << bad;
  EXPECT_EQ(qvlinux::load_module("../act_mirred"), -EINVAL);
  EXPECT_EQ(qvlinux::unload_module("a b"), -EINVAL);
}

TEST(Modules, TheModuleOfAFileIsItsBaseNameUpToKo) {
  struct Case {
    const char *path, *module;  // null: no module file
  };
  for (const Case &c : {Case{"kernel/net/sched/act_mirred.ko", "act_mirred"},
                        Case{"kernel/drivers/leds/trigger/ledtrig-timer.ko.xz", "ledtrig_timer"},
                        Case{"/abs/x.ko.zst", "x"}, Case{"a.kobj.ko", "a.kobj"},
                        Case{"kernel/README", nullptr}, Case{"kernel/.ko", nullptr}}) {
    char out[qvlinux::kModuleNameMax + 1];
    bool got = qvlinux::module_of_path(c.path, strlen(c.path), out);
    EXPECT_EQ(got, c.module != nullptr) << c.path;
    if (got && c.module) {
      EXPECT_STREQ(out, c.module) << c.path;
    }
  }
}

TEST(Modules, FilesAndDependenciesComeFromModulesDep) {
  Tree t;
  char *line;
  ASSERT_EQ(qvlinux::find_module(t.dirs(), "nft_flow_offload", &line), 0);
  EXPECT_STREQ(line, "kernel/net/netfilter/nft_flow_offload.ko.xz");
  EXPECT_STREQ(line + strlen(line) + 1,
               " kernel/net/netfilter/nf_flow_table.ko.xz kernel/net/netfilter/nf_tables.ko.xz "
               "kernel/net/netfilter/nfnetlink.ko.xz");
  free(line);
  ASSERT_EQ(qvlinux::find_module(t.dirs(), "ledtrig_timer", &line), 0);
  EXPECT_STREQ(line, "kernel/drivers/leds/trigger/ledtrig-timer.ko.zst");
  free(line);
  // A name matches whole.
  ASSERT_EQ(qvlinux::find_module(t.dirs(), "act_mirred", &line), 0);
  EXPECT_STREQ(line, "kernel/net/sched/act_mirred.ko");
  free(line);
  EXPECT_EQ(qvlinux::find_module(t.dirs(), "act_mirre", &line), -ENOENT);
  EXPECT_EQ(line, nullptr);
  EXPECT_EQ(qvlinux::find_module({"/nonexistent", "/nonexistent"}, "act_mirred", &line), -ENOENT);

  EXPECT_TRUE(qvlinux::builtin_module(t.dirs(), "ipv6"));
  EXPECT_TRUE(qvlinux::builtin_module(t.dirs(), "input_leds"));
  EXPECT_FALSE(qvlinux::builtin_module(t.dirs(), "act_mirred"));
}

}  // namespace

// A modules.dep line holding a NUL byte names no module file: it is passed
// over, the heap copy never shorter than what is read of it.
TEST(Modules, ALineWithANulByteIsNoModuleLine) {
  linuxtest::TempDir dir;
#define BYTES(s) std::string(s, sizeof(s) - 1)
  const std::string dep[] = {
      BYTES("kernel/x\0/act_mirred.ko: kernel/a.ko\nkernel/net/act_mirred.ko:\n"),
      BYTES("?\0\x06nel/a.ko:\x11\n"),
      BYTES("kernel/a.ko:\0 kernel/b.ko\n"),
  };
  const char *name[] = {"act_mirred", "a", "a"};
  const char *want[] = {"kernel/net/act_mirred.ko", nullptr, nullptr};
  for (size_t i = 0; i < sizeof dep / sizeof dep[0]; ++i) {
    FILE *f = fopen((dir / "modules.dep").c_str(), "w");
    ASSERT_TRUE(f);
    fwrite(dep[i].data(), 1, dep[i].size(), f);
    fclose(f);
    char *line = nullptr;
    int r = qvlinux::find_module({dir.path().c_str(), "/nonexistent"}, name[i], &line);
    if (want[i]) {
      ASSERT_EQ(r, 0) << i;
      EXPECT_STREQ(line, want[i]);
      EXPECT_STREQ(line + strlen(line) + 1, "");
    } else {
      EXPECT_EQ(r, -ENOENT) << i;
      EXPECT_EQ(line, nullptr);
    }
    free(line);
  }
  FILE *f = fopen((dir / "modules.builtin").c_str(), "w");
  ASSERT_TRUE(f);
  fwrite("kernel/x\0/ipv6.ko\n", 1, sizeof "kernel/x\0/ipv6.ko\n" - 1, f);
  fclose(f);
  EXPECT_FALSE(qvlinux::builtin_module({dir.path().c_str(), "/nonexistent"}, "ipv6"));
}

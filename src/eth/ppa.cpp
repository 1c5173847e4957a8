// Packet acceleration: start and stop it, switch its LAN and WAN sides, add
// interfaces to it and remove them. Adding and removing first look the
// interface up in /proc/net/dev.
#include <stdio.h>
#include <string.h>

#include "common/out.h"
#include "common/text.h"
#include "common/text_block.h"
#include "eth/eth.h"

namespace qv::eth {

namespace {

// The longest name a PPAInterface field holds (16 bytes with the NUL); no
// Linux interface name is longer.
constexpr size_t kMaxIfName = PPA_IFNAME_SIZE - 1;

// "LAN" or "WAN" in any case: PPA_HOOK_LAN or PPA_HOOK_WAN; -1 for any
// other word.
int parse_hook(const char *word) {
  static_assert(PPA_HOOK_LAN == 0 && PPA_HOOK_WAN == 1, "the hooks in the order of the words");
  return word_index(word, "LAN\0WAN\0");
}

// Adding and removing differ only in the operation and its two result lines.
// The texts are kept in the record itself, not pointed to, and the operation
// is called by name.
struct IntfCommand {
  bool attach;      // fapi_sys_if_attach, else fapi_sys_if_detach
  char done[40];    // printf, ifName
  char failed[32];  // printf, ifName
};

constexpr IntfCommand kAdd = {true, "Interface %s add to PPA successfully..\n",
                              "Interface %s add to PPA failed\n"};
constexpr IntfCommand kDel = {false, "Interface %s deleted successfully\n",
                              "Interface %s delet failed\n"};

}  // namespace

void set_system_defaults(PPAInitConfig &init) {
  memset(&init, 0, sizeof init);
  init.param[0] = 10;
  for (int i = 1; i < 6; i++) init.param[i] = -1;
}

// --ppa_add interface=<name> hook=<LAN/WAN> (only the values count), or
// -R <name> <hook>: the name is the argument's word (the option word itself
// when glued to the letter), the hook the word after it. The checks after
// the name: the hook word, then the name itself, then the platform call.
End cmd_ppa_intf(Run &r, unsigned which) {
  const IntfCommand &cmd = which == 0 ? kAdd : kDel;
  const bool is_long = r.is_long();
  const char *name = r.param(0);
  if (!name) return r.usage("Please pass the required parameters");
  // Nothing of an earlier option of the same run may remain in the record.
  r.intf = PPAInterface{};
  copy_field(r.intf.ifName, sizeof r.intf.ifName, name);
  const char *hook_word = r.param(1);
  json::str("interface", name);
  if (!hook_word)
    return r.usage(is_long ? "Please pass the required parameters"
                           : "Please pass the required parameters!");
  int hook = parse_hook(hook_word);
  if (hook < 0) return r.usage("Please enter a valid Interface");
  r.intf.hook = static_cast<uint8_t>(hook);
  json::str("hook", r.intf.hook == PPA_HOOK_WAN ? "wan" : "lan");
  // A name too long for ifName cannot be an interface of this system.
  if (strlen(name) > kMaxIfName || IsIntfDefined(r.intf.ifName) != 0)
    return r.usage("Invalid Interface entered!");
  int32_t result = cmd.attach ? fapi_sys_if_attach(&r.intf) : fapi_sys_if_detach(&r.intf);
  json::result(result);
  out::format(result == 0 ? cmd.done : cmd.failed, r.intf.ifName);
  return r.done(result);
}

// --ppa_enable <key>=ENABLE|DISABLE <key>=ENABLE|DISABLE (any case), or
// -T <lan> <wan>: numbers as given, not validated. The short syntax always
// has its first word, the option's argument.
End cmd_ppa_enable(Run &r, unsigned) {
  const bool is_long = r.is_long();
  PPAEnableFlags &flags = r.flags;  // both switches are set below, the rest stays 0
  const char *lan = r.param(0);
  if (!lan) return r.usage("Please enter the LAN state");
  flags.enable_lan = is_long ? switch_value(lan) : atoi32(lan);
  if (is_long && flags.enable_lan < 0) return r.usage("Invalid option");
  const char *wan = r.param(1);
  if (!wan) return r.usage("Please enter the WAN state");
  flags.enable_wan = is_long ? switch_value(wan) : atoi32(wan);
  if (is_long && flags.enable_wan < 0) return r.usage("Invalid option");
  out::format("enable_lan=%d, enable_wan=%d\n", static_cast<int>(flags.enable_lan),
              static_cast<int>(flags.enable_wan));
  json::num("enable_lan", flags.enable_lan);
  json::num("enable_wan", flags.enable_wan);
  int32_t result = fapi_sys_ppa_enable(&flags);
  report(result,
         is_long ? "PPA Control commad executed successfully.."
                 : "PPA Control commad executed successfully",
         "PPA Control command failed");
  return r.done(result);
}

int32_t IsIntfDefined(const char *name) {
  FILE *f = fopen("/proc/net/dev", "r");
  if (!f) {
    out::line("Sorry file not found");
    return -1;
  }
  int32_t result = find_intf(f, name);
  fclose(f);
  return result;
}

int32_t find_intf(FILE *netdev, const char *name) {
  // Looks for "<name>:" anywhere in a line. Lines are read in pieces of at
  // most 1023 characters; each piece is searched on its own.
  size_t len = strlen(name);
  char line[1024];
  int32_t result = -1;
  while (result != 0 && fgets(line, sizeof line, netdev)) {
    for (const char *p = strstr(line, name); p && *p; p = strstr(p + 1, name)) {
      if (p[len] == ':') {
        result = 0;
        break;
      }
    }
  }
  return result;
}

namespace {

// The help screens in the order of `which`: the title and the body lines.
// Adding and removing share their body.
constexpr const char kIntfScreen[] =
    "Usage:\n"
    "@ interface=<interface name> hook=<LAN/WAN>\n"
    "Ex:\n"
    "@ interface=eth0_1 hook=LAN\n"
    " Or\n"
    "Usage:\n"
    "# <interface name> <(LAN)/(WAN)>\n"
    "Ex:\n"
    "# eth0_1 lan\n"
    "\n";
constexpr const char *kScreenTexts[][2] = {
    {"", kIntfScreen},
    {"", kIntfScreen},
    {"",
     "Usage:\n"
     "@\n"
     " Or\n"
     "Usage:\n"
     "# 1\n"
     "\n"},
    {"",
     "Usage:\n"
     "@\n"
     "Ex:\n"
     "@\n"
     " Or\n"
     "Usage:\n"
     "# 1\n"
     "\n"},
    {"",
     "Usage:\n"
     "@ LANstatus=<ENABLE/DISABLE> WANstatus=\n"
     "<ENABLE/DISABLE>\n"
     "Ex:\n"
     "@ LANstatus=ENABLE WANstatus=DISABLE\n"
     "Or\n"
     "Usage:\n"
     "# <0(LAN)/1(LAN> <0(WAN)/1(WAN)>\n"
     "Ex: Enable LAN and WAN - # 1 1\n"
     "Ex: Enable LAN and DISABLE WAN - # 1 0\n"
     "Ex: DISABLE LAN and ENABLE WAN - # 0 1\n"
     "Ex: DISABLE LAN and DISABLE WAN - # 0 0\n"
     "\n"},
};

}  // namespace

void help_ppa(unsigned which, const char *option) {
  print_option_screen(kTextTable<kScreenTexts>, which, option);
}

}  // namespace qv::eth

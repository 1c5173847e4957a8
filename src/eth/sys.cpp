// System services: loading and unloading the system modules, writing and
// reading the system configuration storage (-A -U -D -I, --sys_init
// --sys_uninit --sys_set --sys_get).
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "common/out.h"
#include "common/text.h"
#include "eth/eth.h"

namespace qv::eth {

namespace {

// The value of a WAN-mode key of --sys_set: a whole decimal number is taken
// as it is (the -D screen lists the modes by number), otherwise a mode name.
int32_t wan_value(const char *text) { return is_decimal(text) ? atoi32(text) : set_wan_mode(text); }

// The seven fields in record order: the label of the line that prints a
// field ("<label> = <value>"), the name that reports it as not stored
// ("<name>-FAPI_SYS_SET() FAILED.. "), which is also its key in --sys_set
// (any case), its JSON key and its place in the record. The texts are kept
// in the table itself, not pointed to.
struct FieldText {
  char label[17];
  char failure[10];
  char key[15];
  uint8_t offset;
};
constexpr FieldText kFields[7] = {
    {"Primary WAN", "PriWAN", "pri_wan", offsetof(SysCfg, priWan)},
    {"Secondary WAN", "secWAN", "sec_wan", offsetof(SysCfg, secWan)},
    {"Secondary Active", "secActive", "sec_active", offsetof(SysCfg, secActive)},
    {"qosEnabled", "qosEna", "qos_enabled", offsetof(SysCfg, qosEnabled)},
    {"ipv6Enabled", "ipv6Ena", "ipv6_enabled", offsetof(SysCfg, ipv6Enabled)},
    {"wanlteEnabled", "wanlteEna", "wanlte_enabled", offsetof(SysCfg, wanlteEnabled)},
    {"wanphy", "wanphy", "wanphy", offsetof(SysCfg, wanphy)},
};
// Fields 2 to 5 are the record's one-byte switches, which a value given
// for them sets to 1 unless it is 0; --sys_set reads fields 3 to 5 as plain
// numbers, the others as WAN modes. The other fields are 32-bit.
constexpr bool is_switch(int i) { return i >= 2 && i <= 5; }
constexpr bool is_number(int i) { return i >= 3 && i <= 5; }

// Field `i` of `c`: a switch holds a stored byte.
int32_t field(const SysCfg &c, int i) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(&c) + kFields[i].offset;
  return is_switch(i) ? *p : *reinterpret_cast<const int32_t *>(p);
}

// Sets field `i` of `c` to a value given for it.
void set_field(SysCfg &c, int i, int32_t value) {
  uint8_t *p = reinterpret_cast<uint8_t *>(&c) + kFields[i].offset;
  if (is_switch(i))
    *p = value != 0;
  else
    *reinterpret_cast<int32_t *>(p) = value;
}

// Shows the record's fields as JSON members (when `json`) and their lines
// (when `lines`). A field that differs from the one of `written` prints its
// failure text instead of its line (no newline, so the next field's line
// follows on the same output line). True when all agree.
bool show_cfg(const SysCfg &c, bool json, bool lines, const SysCfg &written) {
  bool same = true;
  for (int i = 0; i < 7; i++) {
    int32_t v = field(c, i);
    if (json) json::num(kFields[i].key, v);
    if (!lines) continue;
    if (field(written, i) == v) {
      out::format("%s = %d\n", kFields[i].label, static_cast<int>(v));
    } else {
      out::format("%s-FAPI_SYS_SET() FAILED.. ", kFields[i].failure);
      same = false;
    }
  }
  return same;
}

// Writes r.cfg_write, reads it back into r.cfg_read and prints the
// verification lines. The status of the write: a failed read-back gives its
// own status, else a failed write gives the write's, else a field that came
// back different gives -1.
int32_t write_and_verify(Run &r) {
  json::open("config", '{');
  show_cfg(r.cfg_write, true, false, r.cfg_write);
  json::close('{');
  int32_t set = fapi_sys_set(&r.cfg_write);
  json::result(set);
  if (set != 0) out::line("FAPI sys set failed..");
  int32_t get = fapi_sys_get(&r.cfg_read);
  json::num("read_result", get);
  if (get != 0) {
    json::failed();
    out::line("FAPI sys get failed..");
    return get;
  }
  bool same = show_cfg(r.cfg_read, true, true, r.cfg_write);
  json::flag("verified", same);
  if (!same) json::failed();
  if (set != 0) return set;
  return same ? 0 : -1;
}

// Long --sys_set: every word from argv[3] on names one field, whose value
// replaces the stored one in r.cfg_write. Returns the message of a word
// that ends the process, null when all are read.
const char *read_sys_set_words(Run &r) {
  // JSON: the messages about keys passed over, if any (nothing else is
  // printed meanwhile).
  unsigned long warning = json::kept();
  bool warned = false;
  for (int i = 3; i < r.argc; i++) {
    const char *value = r.long_value(i);
    if (r.key == nullptr) return "Please enter the required parameter";
    if (value == nullptr) return "Please enter the WAN Mode";
    int f = 0;
    while (f < 7 && !iequals(r.key, kFields[f].failure)) f++;
    if (f == 7) {
      out::line("Please enter valid parameters");
      warned = true;
    } else {
      set_field(r.cfg_write, f, is_number(f) ? atoi32(value) : wan_value(value));
    }
  }
  if (warned) json::text("warning", warning);
  return nullptr;
}

}  // namespace

int32_t set_wan_mode(const char *name) {
  static constexpr char kModes[][7] = {"NONE", "ETH", "DSLxTM", "DSLPTM", "DSLATM", "CELL"};
  for (int32_t i = 0; i < static_cast<int32_t>(sizeof kModes / sizeof kModes[0]); i++)
    if (equals(name, kModes[i])) return i;
  return -1;
}

End cmd_sys_set(Run &r, unsigned) {
  if (r.is_long()) {
    // Fields the user does not name keep their stored values; without them
    // nothing may be written. The long syntax runs this command alone, so
    // the record is still cleared.
    int32_t first = fapi_sys_get(&r.cfg_write);
    if (first != 0) {
      json::num("read_result", first);
      json::failed();
      out::line("FAPI sys get failed");
      return r.stop(first);
    }
    if (const char *fault = read_sys_set_words(r)) return r.usage(fault);
  } else {
    // Seven words by position, from the argument word on.
    int first = r.arg_index();
    if (r.word(first + 6) == nullptr) return r.usage("Please pass the required parameters!");
    for (int i = 0; i < 7; i++) set_field(r.cfg_write, i, atoi32(r.argv[first + i]));
    r.leave_parser_at(first + 6);
  }
  return r.done(write_and_verify(r));
}

End cmd_sys_get(Run &r, unsigned) {
  int32_t s = fapi_sys_get(&r.cfg_read);
  json::result(s);
  if (s != 0) out::line("FAPI sys get failed..");
  show_cfg(r.cfg_read, s == 0, true, r.cfg_read);
  return r.done(s);
}

void help_sys(unsigned which, const char *option) {
  const char *title = nullptr;
  const char *lines;
  switch (which) {
    case 0:  // -A: not the common layout, no line is filled
      out::line(
          "\t-A:Load modules \t\n"
          "\t\tUsage:\n"
          "\t\tquorvel eth --sys_init\n"
          "\t\t Or\n"
          "\t\tUsage :\n"
          "\t\tquorvel eth -A 1\n"
          "\t\t");
      return;
    case 1:  // -U: the common layout from the last line on
      out::line(
          "\t-U:Unload modules\t\n"
          "\t\tUsage:\n"
          "\t\tquorvel eth --sys_uninit\n"
          "\t\t Or\n"
          "\t\tUsage:                                              \t      ");
      lines =
          "# 1\n"
          "\n";
      break;
    case 2:
      title = "";
      lines =
          "Usage:\n"
          "@ priwan=<wan mode> secwan=<wan mode>\n"
          "secactivewan=<wan mode> qosenabled=<1(enable)/0(disable)>\n"
          "ipv6enabled=<0(DISABLE)/1(ENABLE)> wanlte=<1(ENABLE)/0(DISABLE)>\n"
          "wanphy=<0(Disable)/1(Enable)>\n"
          "WAN MODES: NONE = 0; ETH = 1; DSLxTM = 2; DSLPTM = 3; DSLATM = 4;\n"
          "CELL = 5\n"
          " Or\n"
          "Usage:\n"
          "# PriWAN=? secWAN=? secActiveWAN=? QosEnabled=?\n"
          "IPV6Enaled=? WanLTEEnabled=? wanphy=?\n"
          "Ex:\n"
          "# 3 0 0 0 0 0 0\n"
          "\n";
      break;
    default:  // -I: the title line alone does not follow the common layout
      out::line("\t-I:Read SysCfg Storage         \t\t                   \t ");
      lines =
          "Usage:\n"
          "@\n"
          " Or\n"
          "Usage :\n"
          "# 1\n"
          "\n";
      break;
  }
  print_option_screen(option, title, lines);
}

}  // namespace qv::eth

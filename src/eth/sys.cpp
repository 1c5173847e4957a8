// System services: loading and unloading the system modules, writing and
// reading the system configuration storage (-A -U -D -I, --sys_init
// --sys_uninit --sys_set --sys_get).
#include <stdio.h>
#include <string.h>

#include "common/out.h"
#include "common/text.h"
#include "eth/eth.h"

namespace qv::eth {

namespace {

uint8_t flag(int32_t n) { return n != 0 ? 1 : 0; }

// The value of a WAN-mode key of --sys_set: a whole decimal number is taken
// as it is (the -D screen lists the modes by number), otherwise a mode name.
int32_t wan_value(const char *text) { return is_decimal(text) ? atoi32(text) : set_wan_mode(text); }

// The seven fields in record order: the line that prints a field, the
// name that reports it as not stored ("<name>-FAPI_SYS_SET() FAILED.. ")
// and its JSON key. The texts are kept in the table itself, not pointed to.
struct FieldText {
  char line[24];
  char failure[10];
  char key[15];
};
constexpr FieldText kFields[7] = {
    {"Primary WAN = %d\n", "PriWAN", "pri_wan"},
    {"Secondary WAN = %d\n", "secWAN", "sec_wan"},
    {"Secondary Active = %d\n", "secActive", "sec_active"},
    {"qosEnabled = %d\n", "qosEna", "qos_enabled"},
    {"ipv6Enabled = %d\n", "ipv6Ena", "ipv6_enabled"},
    {"wanlteEnabled = %d\n", "wanlteEna", "wanlte_enabled"},
    {"wanphy = %d\n", "wanphy", "wanphy"},
};

struct FieldValues {
  int v[7];
};
FieldValues values(const SysCfg &c) {
  return {
      {c.priWan, c.secWan, c.secActive, c.qosEnabled, c.ipv6Enabled, c.wanlteEnabled, c.wanphy}};
}

void print_cfg(const SysCfg &c) {
  FieldValues v = values(c);
  for (int i = 0; i < 7; i++) out::format(kFields[i].line, v.v[i]);
}

// The record's fields as JSON members.
void json_cfg(const SysCfg &c) {
  FieldValues v = values(c);
  for (int i = 0; i < 7; i++) json::num(kFields[i].key, v.v[i]);
}

// Compares the written record with the one read back, field by field; a
// field that differs prints its failure text (no newline, so the next
// field's line follows on the same output line). True when all agree.
bool print_verification(const SysCfg &written, const SysCfg &read) {
  FieldValues w = values(written);
  FieldValues r = values(read);
  bool same = true;
  for (int i = 0; i < 7; i++) {
    if (w.v[i] == r.v[i]) {
      out::format(kFields[i].line, r.v[i]);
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
  json_cfg(r.cfg_write);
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
  json_cfg(r.cfg_read);
  bool same = print_verification(r.cfg_write, r.cfg_read);
  json::flag("verified", same);
  if (!same) json::failed();
  if (set != 0) return set;
  return same ? 0 : -1;
}

// Long --sys_set: every word from argv[3] on names one field. Returns false
// after a message that ends the process.
bool read_sys_set_words(Run &r) {
  SysCfg &c = r.cfg_write;
  // JSON: the messages about keys passed over, if any (nothing else is
  // printed meanwhile).
  size_t warning = out::kept_size();
  bool warned = false;
  for (int i = 3; i < r.argc; i++) {
    KeyValue kv = split_kv(r.argv[i]);
    if (kv.key == nullptr) {
      out::line("Please enter the required parameter");
      return false;
    }
    if (kv.value == nullptr) {
      out::line("Please enter the WAN Mode");
      return false;
    }
    if (iequals(kv.key, "priwan")) {
      c.priWan = wan_value(kv.value);
    } else if (iequals(kv.key, "secwan")) {
      c.secWan = wan_value(kv.value);
    } else if (iequals(kv.key, "secActive")) {
      c.secActive = flag(wan_value(kv.value));
    } else if (iequals(kv.key, "qosena")) {
      c.qosEnabled = flag(atoi32(kv.value));
    } else if (iequals(kv.key, "ipv6ena")) {
      c.ipv6Enabled = flag(atoi32(kv.value));
    } else if (iequals(kv.key, "wanlteEna")) {
      c.wanlteEnabled = flag(atoi32(kv.value));
    } else if (iequals(kv.key, "wanphy")) {
      c.wanphy = wan_value(kv.value);
    } else {
      out::line("Please enter valid parameters");
      warned = true;
    }
  }
  if (warned) json::text("warning", warning);
  return true;
}

}  // namespace

int32_t set_wan_mode(const char *name) {
  static constexpr char kModes[][7] = {"NONE", "ETH", "DSLxTM", "DSLPTM", "DSLATM", "CELL"};
  for (int32_t i = 0; i < static_cast<int32_t>(sizeof kModes / sizeof kModes[0]); i++)
    if (strcmp(name, kModes[i]) == 0) return i;
  return -1;
}

End::Code cmd_sys_init(Run &r) {
  if (r.is_long()) {
    int32_t s = fapi_sys_init();
    json::result(s);
    out::line(s != 0 ? "FAPI eth init FAIL" : "FAPI eth init SUCCESS");
    return End::with(s);
  }
  int32_t n = atoi32(r.opt.optarg);
  json::num("arg", n);
  if (n == 1) {
    int32_t s = fapi_sys_init();
    json::result(s);
    r.store(s);
    out::line(s != 0 ? "FAPI sys init FAIL.." : "FAPI eth init SUCCESS..");
  } else if (n == 0) {
    out::line("Nothing to be done..");
  }
  return End::next();
}

End::Code cmd_sys_uninit(Run &r) {
  if (r.is_long()) {
    int32_t s = fapi_sys_uninit();
    json::result(s);
    out::line(s != 0 ? "FAPI eth uninit failed" : "FAPI eth uninit SUCCESS");
    return End::with(s);
  }
  int32_t n = atoi32(r.opt.optarg);
  json::num("arg", n);
  if (n == 1) {
    int32_t stopped = fapi_sys_ppa_uninit();
    json::num("ppa_result", stopped);
    out::line(stopped != 0 ? "PPA EXIT failed.." : "PPA EXIT SUCCESS..");
    // Only the modules' result counts: stopping acceleration fails
    // harmlessly when it was not running.
    int32_t s = fapi_sys_uninit();
    json::result(s);
    r.store(s);
    out::line(s != 0 ? "FAPI sy uninit failed.." : "FAPI sys uninit SUCCESS..");
  } else if (n == 0) {
    out::line("Nothing to be done..");
  }
  return End::next();
}

End::Code cmd_sys_set(Run &r) {
  r.cfg_write = SysCfg{};
  if (r.is_long()) {
    // Fields the user does not name keep their stored values; without them
    // nothing may be written.
    int32_t first = fapi_sys_get(&r.cfg_write);
    if (first != 0) {
      json::num("read_result", first);
      json::failed();
      json::mark();
      out::line("FAPI sys get failed");
      return End::with(first);
    }
    if (!read_sys_set_words(r)) return usage();
    return End::with(write_and_verify(r));
  }
  // Seven words by position, from the argument word on.
  int first = r.arg_index();
  if (r.word(first + 6) == nullptr) {
    out::line("Please pass the required parameters!");
    return usage();
  }
  SysCfg &c = r.cfg_write;
  c.priWan = atoi32(r.argv[first]);
  c.secWan = atoi32(r.argv[first + 1]);
  c.secActive = flag(atoi32(r.argv[first + 2]));
  c.qosEnabled = flag(atoi32(r.argv[first + 3]));
  c.ipv6Enabled = flag(atoi32(r.argv[first + 4]));
  c.wanlteEnabled = flag(atoi32(r.argv[first + 5]));
  c.wanphy = atoi32(r.argv[first + 6]);
  r.leave_parser_at(first + 6);
  r.store(write_and_verify(r));
  return End::next();
}

End::Code cmd_sys_get(Run &r) {
  int32_t s = fapi_sys_get(&r.cfg_read);
  json::result(s);
  if (s == 0) json_cfg(r.cfg_read);
  if (s != 0) out::line("FAPI sys get failed..");
  print_cfg(r.cfg_read);
  if (r.is_long()) return End::with(s);
  r.store(s);
  return End::next();
}

void help_sysinit() {
  // Not the common layout: no line is filled.
  out::line(
      "\t-A:Load modules \t\n"
      "\t\tUsage:\n"
      "\t\tquorvel eth --sys_init\n"
      "\t\t Or\n"
      "\t\tUsage :\n"
      "\t\tquorvel eth -A 1\n"
      "\t\t");
}

void help_sysuninit() {
  // The common layout from the last line on.
  out::line(
      "\t-U:Unload modules\t\n"
      "\t\tUsage:\n"
      "\t\tquorvel eth --sys_uninit\n"
      "\t\t Or\n"
      "\t\tUsage:                                              \t      ");
  print_screen_lines("quorvel eth -U 1\n");
  print_screen_closing();
}

void help_sysset() {
  print_option_screen("-D:Set sysCfg Storage",
                      "Usage:\n"
                      "quorvel eth --sys_set priwan=<wan mode> secwan=<wan mode>\n"
                      "secactivewan=<wan mode> qosenabled=<1(enable)/0(disable)>\n"
                      "ipv6enabled=<0(DISABLE)/1(ENABLE)> wanlte=<1(ENABLE)/0(DISABLE)>\n"
                      "wanphy=<0(Disable)/1(Enable)>\n"
                      "WAN MODES: NONE = 0; ETH = 1; DSLxTM = 2; DSLPTM = 3; DSLATM = 4;\n"
                      "CELL = 5\n"
                      " Or\n"
                      "Usage:\n"
                      "quorvel eth -D PriWAN=? secWAN=? secActiveWAN=? QosEnabled=?\n"
                      "IPV6Enaled=? WanLTEEnabled=? wanphy=?\n"
                      "Ex:\n"
                      "quorvel eth -D 3 0 0 0 0 0 0\n");
}

void help_sysget() {
  // The title line alone does not follow the common layout.
  out::line("\t-I:Read SysCfg Storage         \t\t                   \t ");
  print_screen_lines(
      "Usage:\n"
      "quorvel eth --sys_get\n"
      " Or\n"
      "Usage :\n"
      "quorvel eth -I 1\n");
  print_screen_closing();
}

}  // namespace qv::eth

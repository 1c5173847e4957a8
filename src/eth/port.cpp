// Switch port settings and queries: link state, port status, bit rate and
// duplex mode of one port, and the switch port serving an interface.
//
// Short syntax: `-E <port>`, `-H <port> <state>`, ...; the port is the
// option's argument word read by position and must lie in 1..15. Long
// syntax: `--get_linkstatus portid=<port>`, `--set_linkstatus portid=<port>
// <key>=<state>`, ...; the words are read at fixed places (argv[3], argv[4])
// and the port is passed on unchecked. Many texts differ between the two.
#include <stddef.h>
#include <stdio.h>

#include "common/out.h"
#include "common/prom.h"
#include "common/text.h"
#include "common/text_block.h"
#include "eth/eth.h"

namespace qv::eth {

namespace {

constexpr int32_t kFirstPort = 1;
constexpr int32_t kLastPort = 15;

constexpr const char *kRequired = "Please enter the Required Parameter";

// "up", "Enable", "Enabled" / "down", "Disable", "Disabled", any case.
const char *link_state_word(const char *state) {
  int i = word_index(state, "up\0Enable\0Enabled\0down\0Disable\0Disabled\0");
  return i < 0 ? nullptr : i < 3 ? "Enabled" : "Disabled";
}

// "FULL" or "HALF", any case.
const char *duplex_word(const char *mode) {
  int i = word_index(mode, "Full\0Half\0");
  return i < 0 ? nullptr : i == 0 ? "Full" : "Half";
}

// The eight port settings and queries share one shape: the port, for a
// setting its second word (argv[4] in the long syntax, the word after the
// port in the short one), the port echoed, the platform call and its report.
// They differ in their texts, which kPortTexts holds, and in the setting
// their second word gives.
enum PortCommand : unsigned char {
  kGetLinkStatus,
  kSetLinkStatus,
  kGetPortStatus,
  kSetPortStatus,
  kGetRate,
  kSetRate,
  kGetDuplex,
  kSetDuplex,
  kPortCommandCount
};

enum class Setting : unsigned char {
  None,       // a query
  LinkState,  // up/Enable/Enabled or down/Disable/Disabled, any case: "Enabled", "Disabled"
  Status,     // ENABLE or DISABLE, any case: 1, 0; in the short syntax any other word is a number
  Rate,       // 10, 100 or 1000
  Duplex,     // FULL or HALF, any case: "Full", "Half"
};

// A command's texts as they are written. Pairs are [short syntax, long
// syntax]; a null text prints nothing. All are printf formats printed as
// they are, line breaks included, with the port (or a query's value) and
// the setting's word as arguments, except the two that port_word prints as
// lines.
struct PortText {
  PortCommand command;  // the row's own command: rows are in command order
  Setting setting = Setting::None;
  bool blank_after_key = false;     // long syntax: an empty line once the key "portid" has passed
  bool late_echo = false;           // the echo follows the check of the second word
  const char *wrong_key = nullptr;  // long syntax: argv[3]'s key is not "portid" (a line)
  const char *no_port = nullptr;    // long syntax: no value after the key (a line)
  const char *missing[2] = {};      // no second word
  const char *invalid[2] = {};      // a second word that names no setting
  const char *echo[2] = {};         // the port (and the setting's word) as understood
  const char *failed[2] = {};       // the platform call failed; the port
  const char *done[2] = {};         // it succeeded: the port, for a query the value it read
  const char *named[2] = {};  // a query whose values 0 and 1 have lines of their own; the port
};

constexpr PortText kPortTexts[] = {
    {
        .command = kGetLinkStatus,
        .blank_after_key = true,
        .wrong_key = "Please enter the correct portid",
        .no_port = "Please enter the portid",
        .echo = {"portid = %d\n", "portid = %d\n"},
        .failed = {"get link status failed\n", "get link status failed\n"},
        .named = {"status = 1\n Port number %d link status is up\n",
                  "status = 0\n Port number %d link status is down\n"},
    },
    {
        .command = kSetLinkStatus,
        .setting = Setting::LinkState,
        .blank_after_key = true,
        .wrong_key = "Please enter the correct portid",
        .no_port = "Please enter the portid!!!!",
        .missing = {"Please enter the link state\n", "Please enter the status..!!!\n"},
        .invalid = {"Invalid status.Please enter any below parameters.\n"
                    "up/UP/Up/Enable/Enabled\n"
                    "down/DOWN/Down/Disable/Disabled\n",
                    "Invalid status.Please enter any below parameters\n"
                    "up/Enable/Enabled\n"
                    "down/Disable/Disabled\n"},
        .echo = {"portid = %d\n", "portid = %d\n"},
        .failed = {"Set link status for port %d  failed\n",
                   "Set link status for port %d  failed\n"},
        .done = {"Link Status for port %d success\n", "Link Status for port %d success\n"},
    },
    {
        .command = kGetPortStatus,
        .wrong_key = "Please enter the correct portid",
        .no_port = "Please enter the correct portid",
        .echo = {"port=%d\n", "Port=%d\n"},
        .failed = {"port status failed\n", "fapi get status failed\n"},
        .done = {"Status=%d\n", "Port Status=%d\n"},
    },
    {
        .command = kSetPortStatus,
        .setting = Setting::Status,
        .blank_after_key = true,
        .wrong_key = "Please enter the correct portid.",
        .no_port = "Please enter the portid.",
        .missing = {"please enter the status\n", "Please enter the status.\n"},
        .invalid = {nullptr,
                    "Invalid option.Please enter any of below status\n"
                    "Enable/enable/ENABLE\n"
                    "Disable/disable/DISABLE\n"},
        .failed = {"status failed\n", "status failed\n"},
        .done = {"\n", "\n"},
    },
    {
        .command = kGetRate,
        .wrong_key = "Please enter the required parameter",
        .no_port = "Please enter the correct portid",
        .echo = {"port=%d\n", "port=%d\n"},
        .failed = {"get bitrate failed\n", "get bit rate failed\n"},
        .done = {"Speed=%d\n", "Speed=%d\n"},
    },
    {
        .command = kSetRate,
        .setting = Setting::Rate,
        .blank_after_key = true,
        .wrong_key = "Please enter the correct portid",
        .no_port = "Please enter a valid port number",
        .missing = {"Please pass the required parameters\n", "Please enter the valid rate\n"},
        .invalid = {"Invalid bit rate.Only below rates must be provided.\n10\n100\n1000\n",
                    "Invalid bit rate.Only following rates are valid.\n10\n100\n1000\n "},
        .failed = {"status failed\n", "fapi set bitrate failed\n"},
        .done = {"\n", "\n"},
    },
    {
        .command = kGetDuplex,
        .blank_after_key = true,
        .wrong_key = "Please enter the correct portid",
        .no_port = "Please enter the correct portid",
        .echo = {"port=%d\n", "port=%d\n"},
        .failed = {"get duplex mode failed\n", "get duplex mode failed\n"},
        .named = {"Duplex Mode = Full Duplex Mode\n", "Duplex Mode = Half Duplex Mode\n"},
    },
    {
        .command = kSetDuplex,
        .setting = Setting::Duplex,
        .late_echo = true,
        .wrong_key = "Please enter a valid number!",
        .no_port = "Please enter a valid port number!",
        .missing = {"Please enter a valid portid or duplex mode\n",
                    "Please enter a valid duplex mode \n"},
        .invalid = {"Invalid Mode. Please enter the below any Mode.\n"
                    "FULL/Full/full\n"
                    "HALF/Half/half\n",
                    "Please enter a valid duplex mode\n"},
        .echo = {"quorvel - Port =%d Duplex mode = %s\n", "Port =%d Duplex mode = %s\n"},
        .failed = {"status failed\n", "fapi port set Deuplex mode failed\n"},
        .done = {"\n", nullptr},
    },
};

constexpr bool rows_in_command_order() {
  for (unsigned i = 0; i < kPortCommandCount; i++)
    if (kPortTexts[i].command != i) return false;
  return sizeof kPortTexts / sizeof kPortTexts[0] == kPortCommandCount;
}
static_assert(rows_in_command_order(), "one row per port command, in command order");

// The same table as the commands keep it: offsets into one block of text,
// the pairs as one set of texts for each syntax.
enum Kind : unsigned char { kMissing, kInvalid, kEcho, kFailed, kDone, kKinds };

struct PortRow {
  Setting setting;
  bool blank_after_key;
  bool late_echo;
  uint16_t wrong_key, no_port;
  uint16_t named[2];
  uint16_t texts[2][kKinds];  // [short syntax, long syntax]
};

template <unsigned Size>
struct PackedPortTexts {
  TextBlock<Size> block;
  PortRow rows[kPortCommandCount];
};

template <unsigned Size>
constexpr PackedPortTexts<Size> pack_port_texts() {
  PackedPortTexts<Size> packed{};
  for (unsigned i = 0; i < kPortCommandCount; i++) {
    const PortText &t = kPortTexts[i];
    PortRow &row = packed.rows[i];
    row.setting = t.setting;
    row.blank_after_key = t.blank_after_key;
    row.late_echo = t.late_echo;
    row.wrong_key = packed.block.add(t.wrong_key);
    row.no_port = packed.block.add(t.no_port);
    for (int s = 0; s < 2; s++) {
      const char *const texts[kKinds] = {t.missing[s], t.invalid[s], t.echo[s], t.failed[s],
                                         t.done[s]};
      for (int k = 0; k < kKinds; k++) row.texts[s][k] = packed.block.add(texts[k]);
      row.named[s] = packed.block.add(t.named[s]);
    }
  }
  return packed;
}

constexpr auto kPort = pack_port_texts<pack_port_texts<4096>().block.used>();

// Prints one of the table's texts, if the command has it.
void print(uint16_t text, int32_t number, const char *word = nullptr) {
  if (text != 0) out::format(kPort.block.at(text), number, word);
}

// Reads the second word of a setting into `number` or `word` (the word
// handed to the platform); `number` comes holding the word as a number.
// False when it names no setting of that kind.
bool read_setting(Setting setting, bool is_long, const char *text, int32_t &number,
                  const char *&word) {
  switch (setting) {
    case Setting::LinkState:
      word = link_state_word(text);
      return word != nullptr;
    case Setting::Status: {
      int32_t on = switch_value(text);
      if (on >= 0) number = on;
      return on >= 0 || !is_long;
    }
    case Setting::Rate:
      return number == 10 || number == 100 || number == 1000;
    case Setting::Duplex:
      word = duplex_word(text);
      return word != nullptr;
    case Setting::None:
      break;
  }
  return true;
}

// The command's platform operation, called by name: a table of the
// operations' addresses would cost a symbol lookup for each at every start.
// A query leaves its value in r.port.
int32_t call(Run &r, PortCommand command, int32_t port, int32_t number, const char *word) {
  PortInfo *info = &r.port;
  switch (command) {
    case kGetLinkStatus:
      return fapi_port_getLinkState(port, info);
    case kSetLinkStatus:
      return fapi_port_setLinkState(port, word);
    case kGetPortStatus:
      return fapi_port_getstatus(port, info);
    case kSetPortStatus:
      return fapi_port_setstatus(port, number);
    case kGetRate:
      return fapi_port_getbitrate(port, info);
    case kSetRate:
      return fapi_port_setbitrate(port, number);
    case kGetDuplex:
      return fapi_port_getDuplexMode(port, info);
    case kSetDuplex:
      return fapi_port_setDuplexMode(port, word);
    case kPortCommandCount:
      break;
  }
  return 0;
}

// The field of PortInfo that a pair of commands, a query and its setting,
// reads or sets: its JSON key (a number, as the record holds it), the key
// of the word a setting hands over instead of a number, and its place in
// the record.
struct PortField {
  char key[12];
  char word_key[7];
  uint8_t offset;
};
constexpr PortField kPortFields[] = {
    {"link_state", "link", offsetof(PortInfo, linkState)},
    {"port_status", "", offsetof(PortInfo, portStatus)},
    {"bit_rate", "", offsetof(PortInfo, bitRate)},
    {"duplex_mode", "duplex", offsetof(PortInfo, duplexMode)},
};

End port_command(Run &r, PortCommand command) {
  const PortRow &row = kPort.rows[command];
  const bool is_long = r.is_long();
  const uint16_t *texts = row.texts[is_long];  // of this syntax, by Kind
  const char *word_of_port = port_word(r, {kRequired, kPort.block.at(row.wrong_key),
                                           row.blank_after_key, kPort.block.at(row.no_port)});
  if (!word_of_port) return r.usage();
  int32_t port = atoi32(word_of_port);
  // The short syntax takes ports 1 to 15 alone.
  if (!is_long && (port < kFirstPort || port > kLastPort)) {
    prom::asked("port", word_of_port);
    return r.usage("Invalid PortId Entered");
  }

  json::num("port", port);
  const PortField &field = kPortFields[command / 2];
  const bool query = row.setting == Setting::None;
  int32_t number = 0;
  const char *word = nullptr;
  if (!query) {
    const char *text = r.param(1);
    if (text == nullptr) {
      print(texts[kMissing], port);
      return r.usage();
    }
    if (!row.late_echo) print(texts[kEcho], port);
    number = atoi32(text);
    if (!read_setting(row.setting, is_long, text, number, word)) {
      json::mark();
      print(texts[kInvalid], port);
      return r.usage();
    }
    if (word)
      json::str(field.word_key, word);
    else
      json::num(field.key, number);
  }
  if (query || row.late_echo) print(texts[kEcho], port, word);

  int32_t status = call(r, command, port, number, word);
  int32_t value =
      *reinterpret_cast<const int32_t *>(reinterpret_cast<const char *>(&r.port) + field.offset);
  json::result(status);
  if (query && status == 0) {
    json::num(field.key, value);
    // The duplex mode also by the word that sets it.
    if (command == kGetDuplex && (value == 0 || value == 1))
      json::str(field.word_key, value == 0 ? "Full" : "Half");
  }
  if (status != 0)
    print(texts[kFailed], port);
  else if (row.named[0] != 0)
    print(value == 0 || value == 1 ? row.named[value] : 0, port);
  else
    print(texts[kDone], query ? value : port);
  return r.done(status, r.arg_index() + (query ? 0 : 1));
}

}  // namespace

const char *port_word(Run &r, PortidMessages m) {
  const char *port = r.param(0);
  if (!r.is_long()) return port;
  const char *fault = nullptr;
  if (!r.key) {
    fault = m.no_token;
  } else if (!iequals(r.key, "portid")) {
    fault = m.wrong_key;
  } else {
    if (m.blank_after_key) out::line("");
    if (!port) fault = m.no_value;
  }
  if (fault) out::line(fault);
  return fault ? nullptr : port;
}

End cmd_port(Run &r, unsigned which) { return port_command(r, static_cast<PortCommand>(which)); }

End cmd_get_portid(Run &r, unsigned) {
  // The short syntax always has the name, the option's argument.
  const char *name = r.param(0);
  if (!name) return r.usage("Please enter the interface name");
  json::str("interface", name);
  int32_t id = fapi_get_portid(name);
  out::format("interface name = %s\n", name);
  json::result(id, id > 0);
  int32_t status = 0;
  if (id > 0) {
    json::num("port_id", id);
    out::format("PortId=%d\n", id);
  } else {
    out::line("Get PortId failed");
    status = id != 0 ? id : -1;
  }
  return r.done(status, r.arg_index());
}

namespace {

// The help screens in the order of `which`: the title and the body lines.
// The four queries share their body.
constexpr const char kQueryScreen[] = QV_ONE_PORT_USAGE
    "Ex:\n"
    "# 2\n"
    "\n";
constexpr const char *kScreenTexts[][2] = {
    {"", kQueryScreen},
    {"",
     "Usage:\n"
     "@ portid=<port number>\n"
     "status=<Enable/Disable>\n"
     "Ex:\n"
     "To Enable- @ portid=2 status=Enable\n"
     " Or\n"
     "Usage:\n"
     "# <port number> <Enable/Disable>\n"
     "Ex:\n"
     "To Enable - # 2 Enable\n"
     "\n"},
    {"Get Status", kQueryScreen},
    {"set Status",
     "Usage:\n"
     "@ portid=<port number>\n"
     "status=<ENABLE/DISABLE>\n"
     "Ex:\n"
     "To Enable- @ portid=2 status=ENABLE\n"
     " Or\n"
     "Usage:\n"
     "# <port number> <ENABLE/DISABLE>\n"
     "Ex:\n"
     "To Enable - # 2 1\n"
     "Ex:\n"
     "To Disable - # 2 0\n"
     "\n"},
    {"", kQueryScreen},
    {"",
     "Usage:\n"
     "@ portid=<port number> rate=<bit rate>\n"
     "Ex:\n"
     "To set Bitrate 10 - @ portid=2 rate=10\n"
     " Or\n"
     "Usage:\n"
     "# <port number> <bit rate>\n"
     "Ex:\n"
     "# 2 10\n"
     "\n"},
    {"", kQueryScreen},
    {"",
     "Usage:\n"
     "@ portid=<port number> mode=<Full/Half>\n"
     "Ex:\n"
     "@ portid=2 mode=Half\n"
     " Or\n"
     "Usage:\n"
     "# <port number> <mode>\n"
     "Ex:\n"
     "# 2 Half\n"
     "\n"},
    {"get switch Port Id by passing interface name",
     "Usage:\n"
     "@ interface=<interface name>\n"
     "Ex:\n"
     "@ intrface=eth0_1\n"
     " Or\n"
     "Usage:\n"
     "# <interface name>\n"
     "Ex:\n"
     "# eth0_1\n"
     "\n"},
};

}  // namespace

void help_port(unsigned which, const char *option) {
  print_option_screen(kTextTable<kScreenTexts>, which, option);
}

}  // namespace qv::eth

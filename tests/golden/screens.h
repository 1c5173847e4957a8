// Expected help screens shared by the golden tables: the top-level help,
// the eth summary screen and every eth option's own screen.
#pragma once

#include <string>
#include <vector>

namespace golden {

// The top-level help: without a subcommand word, and for --help and -h.
inline constexpr char kMainHelp[] =
    "Configure system services attributes.\n"
    "Usage: quorvel [eth] [options]\n"
    "Usage: quorvel [led] [options]\n"
    "Usage: quorvel [cpu] [options]\n"
    "Usage: quorvel [interface] [options]\n"
    "HELP :\n"
    "quorvel eth -<option> <param1> <param2> \tFor eth interface specific configurations\n"
    "quorvel led -<option> <param1> <param2> \tFor LED specific configurations\n"
    "quorvel cpu -<option> <param1> <param2> \tFor CPU specific configurations\n"
    "quorvel interface -<option> <param1> <param2> \tFor testing the differnet states of the "
    "interfaces \n";

// --help and -h add the options that come before the subcommand.
inline const std::string kFullHelp =
    std::string(kMainHelp) +
    "Options before the subcommand, for scripts:\n"
    "  -j, --json         print one JSON document: an array with an "
    "object per command\n"
    "  -b, --batch FILE   run each line of FILE (- for standard input) "
    "as one command\n"
    "  -f, --force        with --batch: go on after a failing line\n"
    "  -p, --prometheus   print the values in the Prometheus text "
    "format\n"
    "  -o, --output FILE  write the output to FILE, replacing it whole\n";

// Pads on the right with spaces up to width and never cuts: a text already at or over width comes
// back unchanged, so a long line simply runs past the column. The count is in bytes, and a tab
// inside the text counts as one. For example, filled("Ex:", 66) appends 63 spaces.
inline std::string filled(std::string text, size_t width) {
  // The comparison has to come first: both sizes are unsigned, so for a text longer than width the
  // subtraction would wrap to a huge count and the append would throw.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// The per-option screen layout: a tab and the title filled to 65 characters,
// then a tab and two spaces; body lines are two tabs and the text filled to
// 68 characters; the closing line is two tabs and 66 spaces.
inline std::string title(const std::string &text) { return "\t" + filled(text, 64) + "\t  \n"; }
inline std::string body(const std::vector<std::string> &lines) {
  std::string out;
  // The padding goes before the newline, so the trailing spaces are part of the expected text. An
  // entry must not hold a newline of its own, or the padding would be counted over both lines
  // together.
  for (const std::string &line : lines) out += "\t\t" + filled(line, 66) + "\n";
  return out;
}
// Equal to what body() gives for one empty entry. It has to stay defined above kScreens, whose
// initializer reads it while the program starts; inline variables are initialized in their order
// of definition only when that order is the same in each file that includes them.
inline const std::string kClosing = "\t\t" + std::string(66, ' ') + "\n";

// Joins the title line, one line per entry and, unless closing is false, the blank padded line.
// The S row, with five entries, thus becomes seven lines. The head carries the dash, letter and
// colon itself, as in "-S:PPA Initialization"; nothing here ties it to the letter of the row. The
// M and F rows pass false because their screens end without the blank line.
inline std::string screen(const std::string &head, const std::vector<std::string> &lines,
                          bool closing = true) {
  // The parentheses are needed: + binds tighter than ?:, so without them the whole concatenation
  // would be taken as the condition.
  return title(head) + body(lines) + (closing ? kClosing : "");
}

// Written out by hand because its lines follow neither title() nor body(): they have no padding,
// and most end in a tab, while those of J, B and M have a space after it and the F line is framed
// by asterisks. It lists the same 21 letters as kScreens but in another order, so an option added
// to one needs its entry in the other as well.
inline const std::string kEthSummary =
    "\nPlease enter any of these options for the complete Usage:\n"
    "Ex: quorvel eth -A\n"
    "\t--sys_init | -A : Load modules \t\n"
    "\t--sys_uninit | -U : Unload modules\t\n"
    "\t--sys_set | -D : Set sysCfg Storage\t\n"
    "\t--sys_get | -I : Read SysCfg Storage\t\n"
    "\t--ppa_add | -R : Add Interface to PPA\t\n"
    "\t--ppa_del | -G : remove intf from ppa\t\n"
    "\t--ppa_init | -S : PPA Initialization\t\n"
    "\t--ppa_uninit | -P : PPA Uninitilization\t\n"
    "\t--ppa_enable | -T : enable lan or wan\t\n"
    "\t--rmon_get | -J : RMON Stats\t \n"
    "\t--get_linkstatus | -E : Get Link Status\t\n"
    "\t--set_linkstatus | -H : set Link Status\t\n"
    "\t--get_portstatus | -X : Get Port Status\t\n"
    "\t--set_portstatus | -L : set Port Status\t\n"
    "\t--get_rate | -Y : get Bitrate\t\n"
    "\t--set_rate | -N : set Bitrate\t\n"
    "\t--get_duplex | -Z : get Duplex Mode\t\n"
    "\t--set_duplex | -O : set Duplex Mode\t\n"
    "\t--get_portid | -B : get switch Port Id\t \n"
    "\t--port_mirror | -M : Configure Port Mirror:\t \n"
    "*\t--ppa_cfg | -F : Configure PPA using config file:\t *\n";

// One row per option: its letter, the long name when a lone long option
// word shows the same screen (empty otherwise) and the screen.
struct Screen {
  // The key that screen_of() looks up, without the dash. It is case-sensitive and differs in each
  // row; a repeated letter would leave the later row out of reach of screen_of().
  char letter;
  // Held without the leading dashes, as in "sys_set". Empty does not mean that the option has no
  // long form: the A row is empty here although the summary lists --sys_init for it. Seven rows
  // are empty: A, U, I, S, P, M and F.
  std::string long_name;
  // The complete screen from the title's first tab to the last newline, so it can be compared with
  // the output as a whole, without adding anything.
  std::string text;
};

inline const std::vector<Screen> kScreens = {
    {'A', "",
     "\t-A:Load modules \t\n"
     "\t\tUsage:\n"
     "\t\tquorvel eth --sys_init\n"
     "\t\t Or\n"
     "\t\tUsage :\n"
     "\t\tquorvel eth -A 1\n"
     "\t\t\n"},
    {'U', "",
     "\t-U:Unload modules\t\n"
     "\t\tUsage:\n"
     "\t\tquorvel eth --sys_uninit\n"
     "\t\t Or\n"
     "\t\tUsage:" +
         std::string(46, ' ') + "\t      \n" + body({"quorvel eth -U 1"}) + kClosing},
    {'D', "sys_set",
     screen("-D:Set sysCfg Storage",
            {"Usage:", "quorvel eth --sys_set priwan=<wan mode> secwan=<wan mode>",
             "secactivewan=<wan mode> qosenabled=<1(enable)/0(disable)>",
             "ipv6enabled=<0(DISABLE)/1(ENABLE)> wanlte=<1(ENABLE)/0(DISABLE)>",
             "wanphy=<0(Disable)/1(Enable)>",
             "WAN MODES: NONE = 0; ETH = 1; DSLxTM = 2; DSLPTM = 3; DSLATM = 4;", "CELL = 5", " Or",
             "Usage:", "quorvel eth -D PriWAN=? secWAN=? secActiveWAN=? QosEnabled=?",
             "IPV6Enaled=? WanLTEEnabled=? wanphy=?", "Ex:", "quorvel eth -D 3 0 0 0 0 0 0"})},
    {'I', "",
     "\t-I:Read SysCfg Storage" + std::string(9, ' ') + "\t\t" + std::string(19, ' ') + "\t \n" +
         body({"Usage:", "quorvel eth --sys_get", " Or", "Usage :", "quorvel eth -I 1"}) +
         kClosing},
    {'R', "ppa_add",
     screen("-R:Add Interface to PPA",
            {"Usage:", "quorvel eth --ppa_add interface=<interface name> hook=<LAN/WAN>",
             "Ex:", "quorvel eth --ppa_add interface=eth0_1 hook=LAN", " Or", "Usage:",
             "quorvel eth -R <interface name> <(LAN)/(WAN)>", "Ex:", "quorvel eth -R eth0_1 lan"})},
    {'G', "ppa_del",
     screen("-G:remove intf from ppa",
            {"Usage:", "quorvel eth --ppa_del interface=<interface name> hook=<LAN/WAN>",
             "Ex:", "quorvel eth --ppa_del interface=eth0_1 hook=LAN", " Or", "Usage:",
             "quorvel eth -G <interface name> <(LAN)/(WAN)>", "Ex:", "quorvel eth -G eth0_1 lan"})},
    {'S', "",
     screen("-S:PPA Initialization",
            {"Usage:", "quorvel eth --ppa_init", " Or", "Usage:", "quorvel eth -S 1"})},
    {'P', "",
     screen("-P:PPA Uninitilization",
            {"Usage:", "quorvel eth --ppa_uninit", "Ex:", "quorvel eth --ppa_uninit", " Or",
             "Usage:", "quorvel eth -P 1"})},
    {'T', "ppa_enable",
     screen(
         "-T:enable lan or wan",
         {"Usage:", "quorvel eth --ppa_enable LANstatus=<ENABLE/DISABLE> WANstatus=",
          "<ENABLE/DISABLE>", "Ex:", "quorvel eth --ppa_enable LANstatus=ENABLE WANstatus=DISABLE",
          "Or", "Usage:", "quorvel eth -T <0(LAN)/1(LAN> <0(WAN)/1(WAN)>",
          "Ex: Enable LAN and WAN - quorvel eth -T 1 1",
          "Ex: Enable LAN and DISABLE WAN - quorvel eth -T 1 0",
          "Ex: DISABLE LAN and ENABLE WAN - quorvel eth -T 0 1",
          "Ex: DISABLE LAN and DISABLE WAN - quorvel eth -T 0 0"})},
    {'J', "rmon_get",
     screen("-J:RMON Stats", {"Usage:", "quorvel eth --rmon_get portid=<port number>",
                              "Ex:", "quorvel eth --rmon_get portid=2", " Or",
                              "Usage:", "quorvel eth -J <port number>"})},
    {'L', "set_portstatus",
     screen(
         "-L:set Status",
         {"Usage:", "quorvel eth --set_portstatus portid=<port number>", "status=<ENABLE/DISABLE>",
          "Ex:", "To Enable- quorvel eth --set_portstatus portid=2 status=ENABLE", " Or",
          "Usage:", "quorvel eth -L <port number> <ENABLE/DISABLE>",
          "Ex:", "To Enable - quorvel eth -L 2 1", "Ex:", "To Disable - quorvel eth -L 2 0"})},
    {'N', "set_rate",
     screen("-N:set Bitrate",
            {"Usage:", "quorvel eth --set_rate portid=<port number> rate=<bit rate>",
             "Ex:", "To set Bitrate 10 - quorvel eth --set_rate portid=2 rate=10", " Or",
             "Usage:", "quorvel eth -N <port number> <bit rate>", "Ex:", "quorvel eth -N 2 10"})},
    {'O', "set_duplex",
     screen("-O:set Duplex Mode",
            {"Usage:", "quorvel eth --set_duplex portid=<port number> mode=<Full/Half>",
             "Ex:", "quorvel eth --set_duplex portid=2 mode=Half", " Or",
             "Usage:", "quorvel eth -O <port number> <mode>", "Ex:", "quorvel eth -O 2 Half"})},
    {'X', "get_portstatus",
     screen("-X:Get Status", {"Usage:", "quorvel eth --get_portstatus portid=<port number>",
                              "Ex:", "quorvel eth --get_portstatus portid=2", " Or", "Usage:",
                              "quorvel eth -X <port number>", "Ex:", "quorvel eth -X 2"})},
    {'Y', "get_rate",
     screen("-Y:get Bitrate", {"Usage:", "quorvel eth --get_rate portid=<port number>",
                               "Ex:", "quorvel eth --get_rate portid=2", " Or", "Usage:",
                               "quorvel eth -Y <port number>", "Ex:", "quorvel eth -Y 2"})},
    {'Z', "get_duplex",
     screen("-Z:get Duplex Mode", {"Usage:", "quorvel eth --get_duplex portid=<port number>",
                                   "Ex:", "quorvel eth --get_duplex portid=2", " Or", "Usage:",
                                   "quorvel eth -Z <port number>", "Ex:", "quorvel eth -Z 2"})},
    {'B', "get_portid",
     screen("-B:get switch Port Id by passing interface name",
            {"Usage:", "quorvel eth --get_portid interface=<interface name>",
             "Ex:", "quorvel eth --get_portid intrface=eth0_1", " Or",
             "Usage:", "quorvel eth -B <interface name>", "Ex:", "quorvel eth -B eth0_1"})},
    {'E', "get_linkstatus",
     screen("-E:Get Link Status", {"Usage:", "quorvel eth --get_linkstatus portid=<port number>",
                                   "Ex:", "quorvel eth --get_linkstatus portid=2", " Or", "Usage:",
                                   "quorvel eth -E <port number>", "Ex:", "quorvel eth -E 2"})},
    {'H', "set_linkstatus",
     screen("-H:set Link Status", {"Usage:", "quorvel eth --set_linkstatus portid=<port number>",
                                   "status=<Enable/Disable>", "Ex:",
                                   "To Enable- quorvel eth --set_linkstatus portid=2 status=Enable",
                                   " Or", "Usage:", "quorvel eth -H <port number> <Enable/Disable>",
                                   "Ex:", "To Enable - quorvel eth -H 2 Enable"})},
    {'M', "",
     screen("-M:Configure Port Mirror:",
            {"Usage:", "quorvel eth --port_mirror captureintf=<interface name>",
             "mirrorintf=<interface name> status=<ENABLE/DISABLE>",
             "Ex:", "To Enable - quorvel eth --port_mirror captureintf=eth1.951",
             "mirrorintf=eth0_1 status=ENABLE", " Or",
             "Usage:", "quorvel eth -M <capture intf name> <mirror intf name>",
             "<1(enable)/0(disable)>", "Ex:", "To Enable - quorvel eth -M eth1.951 eth0_1 1"},
            false)},
    {'F', "",
     screen("-F:Configure PPA with file as input:", {"Usage:"}, false) +
         "\t\tquorvel eth -F <cfg_file>" + std::string(10, ' ') + "\n" +
         "\t\tquorvel eth --ppa_cfg <cfg_file>" + std::string(10, ' ') + "\n"},
};

// The screen of one option letter.
inline const std::string &screen_of(char letter) {
  // A linear search is enough for 21 rows. The loop variable is a reference, and must be: the
  // function returns a reference to the text, which has to belong to the vector's own element and
  // not to a copy that ends with the loop.
  for (const Screen &s : kScreens)
    if (s.letter == letter) return s.text;
  // Static so that the reference returned for an unknown letter stays valid after the call. Such a
  // letter, a lower-case 'a' for example, gives an empty text and no error, so a mistyped letter
  // shows up only as a comparison with nothing.
  static const std::string none;
  return none;
}

}  // namespace golden

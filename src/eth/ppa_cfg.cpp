// Acceleration set-up from a file: start acceleration with the system
// defaults, then attach every interface that the file lists.
//
// The file is text, one entry a line:
//   # comment                 (only when "#" is the very first character)
//   add_lan:<name>[ <second name>]
//   add_base:<name>
//   add_wan:<name>
// Anything else is reported as an invalid option; a failing line never stops
// the reader. No entry comes near kMaxLine bytes: a longer line is read past
// in pieces, never held whole, so memory stays the same whatever the file
// holds.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "common/lines.h"
#include "common/out.h"
#include "common/text.h"
#include "eth/eth.h"

namespace qv::eth {

namespace {

constexpr size_t kMaxIfName = PPA_IFNAME_SIZE - 1;

// The texts are kept in the table itself, not pointed to.
struct Keyword {
  char word[9];
  uint8_t hook;
  bool second_name;  // add_lan: the name ends at a space, a second name may follow
  char failed[35];   // printf, the name
};

constexpr Keyword kKeywords[] = {
    {"add_lan", PPA_HOOK_LAN, true, "Failed to add LAN if:%s to ppa\n"},
    {"add_base", PPA_HOOK_LAN, false, "Failed to add base if:%s to ppa \n"},
    {"add_wan", PPA_HOOK_WAN, false, "Failed to add WAN if:%s to ppa\n"},
};

// Cuts `text` at its line break or the first `stop` (or leaves it whole)
// and returns the character that ended it.
char cut_at(char *text, char stop) {
  while (*text != '\0' && *text != '\n' && *text != stop) text++;
  char ended = *text;
  *text = '\0';
  return ended;
}

// What became of a line. A line the reader acts on has an object in the
// command's JSON "lines"; an invalid or failed one carries its messages
// there as "error", and only a failed one counts as a failure.
enum class Line : unsigned char { Skipped, Loaded, Invalid, Failed };

// JSON: the object of a line the reader acts on.
void open_line(int number, const char *keyword) {
  json::open(nullptr, '{');
  json::num("line", number);
  json::str("keyword", keyword);
}

// One line of the file, its line break included (none on a last line that
// lacks it). The line is taken as a C string: a NUL byte ends its text, and
// whatever follows up to the line break is ignored. The line is cut apart in
// place. Its JSON object is left open.
Line load_line(char *line, int number) {
  if (line[0] == '#') return Line::Skipped;
  char *keyword = line;
  while (*keyword == ':') keyword++;
  if (*keyword == '\0') return Line::Skipped;
  // Without a ":" the whole line, its line break included, is the keyword.
  char *rest = keyword;
  while (*rest != '\0' && *rest != ':') rest++;
  if (*rest != '\0') *rest++ = '\0';

  const Keyword *kw = nullptr;
  for (const Keyword &k : kKeywords)
    if (equals(keyword, k.word)) kw = &k;
  if (!kw) {
    open_line(number, keyword);
    out::format("Invalid config option:%s\n", keyword);
    return Line::Invalid;
  }

  char *name = rest;
  char *second = nullptr;
  if (kw->second_name) {
    while (*name == ' ') name++;
    if (cut_at(name, ' ') == ' ') {
      second = name + strlen(name) + 1;
      cut_at(second, '\n');
      if (*second == '\0') second = nullptr;
    }
  } else {
    cut_at(name, '\n');  // the rest of the line, spaces included
  }
  if (*name == '\0') return Line::Skipped;

  open_line(number, kw->word);
  json::str("interface", name);
  if (second) json::str("aux_interface", second);
  json::str("hook", kw->hook == PPA_HOOK_WAN ? "wan" : "lan");
  // Names that do not fit their field are not attached.
  if (strlen(name) <= kMaxIfName && (!second || strlen(second) <= kMaxIfName)) {
    PPAInterface intf{};
    copy_field(intf.ifName, sizeof intf.ifName, name);
    if (second) copy_field(intf.auxIfName, sizeof intf.auxIfName, second);
    intf.hook = kw->hook;
    // Only -1 counts as a failure; any other result is success.
    int32_t attached = fapi_sys_if_attach(&intf);
    json::num("result", attached);
    if (attached != -1) return Line::Loaded;
  }
  out::format(kw->failed, name);
  return Line::Failed;
}

// The reader's end in JSON: how many lines failed, and from here on the
// command's own failure text.
void close_lines(int failed) {
  json::close('[');
  json::num("failed_lines", failed);
  json::mark();
}

// Only a name that leads to nothing is a missing file. One that cannot be
// reached (a directory on its way closed to the caller, a loop of links, a
// name too long) goes on to the reader, which reports that it cannot open it.
bool no_such_file(const char *path) {
  return access(path, F_OK) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

// --ppa_cfg <file> (a word of its own), -F <file>: the option's argument
// word (the option word itself when the name is glued to the letter, which
// then names no file).
End cmd_ppa_cfg(Run &r, unsigned) {
  const bool is_long = r.is_long();
  set_system_defaults(r.init);
  int32_t start = fapi_sys_ppa_init(&r.init);
  json::result(start);
  // The short syntax goes on after a start that failed other than -1; the
  // start's status stays the status when every line loads.
  r.store(start);
  if (is_long ? start != 0 : start == -1) {
    out::line(is_long ? "PPA init failed.." : "PPA init failed");
    return r.stop(start);
  }
  const char *path = r.word(is_long ? 3 : r.arg_index());
  if (path) json::str("file", path);
  if (!path || no_such_file(path)) {
    usage();
    out::line(!is_long
                  ? "Usage: quorvel eth --ppa_cfg <cfg_file> (or) \t\t\t\t\t      quorvel eth -F "
                    "<cfg_file> "
              : path ? "Usage: quorvel eth --ppa_cfg <cfg_file>"
                     : "Please provide the config file\n Usage: quorvel eth --ppa_cfg <cfg_file>");
    return is_long ? r.stop(0) : End::Next;
  }
  int32_t loaded = ppa_load_cfg_file(path);
  if (loaded != 0) {
    json::failed();
    out::line(is_long ? "PPA add interface failed" : "PPA interface add failed");
  }
  return r.done(loaded);
}

// One pass over the file with one fixed line buffer. Every line is read
// whatever the earlier ones gave; the result is -1 when the file cannot be
// opened or read, or any line failed. A read error or a failed write ends
// the pass: what was attached before it stays attached.
int32_t ppa_load_cfg_file(const char *path) {
  FILE *f = fopen(path, "r");
  if (!f) {
    out::format(" Could not open file:%s\n", path);
    return -1;
  }
  LineBuffer line;
  int32_t result = 0;
  int failed = 0;
  json::open("lines", '[');
  for (int number = 1, piece; (piece = next_piece(f, line)) >= 0; number++) {
    const bool ended = piece > 0;
    // JSON: each line's messages go into its own object, so no more than
    // one line's are ever kept.
    json::forget();
    Line outcome = Line::Skipped;
    if (ended) {
      outcome = load_line(line, number);
    } else if (line[0] != '#') {
      // Longer than any entry: skipped like a comment, or a failed line.
      open_line(number, "");
      out::format("Config line too long:%.64s...\n", line);
      outcome = Line::Failed;
    }
    if (outcome != Line::Skipped) {
      if (outcome != Line::Loaded) json::text("error", 0);
      json::close('{');
    }
    if (outcome == Line::Failed) result = -1, failed++;
    // Output that could not be written ends the pass: no further attach.
    if (out::write_error() != 0) break;
    // The rest of a line too long may never end (a device, say): its
    // refusal is out before it is read past.
    if (!ended && (!out::flush() || !skip_rest(f, line))) break;
  }
  close_lines(failed);
  if (ferror(f)) {
    out::format(" Could not read file:%s: %m\n", path);  // %m: errno's text
    result = -1;
  }
  fclose(f);
  return result;
}

void help_ppa_add_cfg_file(unsigned, const char *option) {
  print_option_screen(option, "Configure PPA with file as input:", "Usage:\n");
  // The last two lines are not filled to the screen's width.
  out::line(
      "\t\tquorvel eth -F <cfg_file>          \n"
      "\t\tquorvel eth --ppa_cfg <cfg_file>          ");
}

}  // namespace qv::eth

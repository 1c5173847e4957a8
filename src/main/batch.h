// Batch mode: the lines of a file run one after another in one process,
// each as the words that would follow the program name on a command line.
#pragma once

namespace qv {

// The tool's own options, which come before the subcommand word: 'j' for
// -j and --json, 'b' for -b and --batch, 'f' for -f and --force, 'p' for
// -p and --prometheus, 'o' for -o and --output, else 0.
int own_option(const char *word);

// The words of one line, split in place: blanks separate them, single and
// double quotes group, a backslash takes the next character as it is
// (except between single quotes). Returns the number of words, or -1 for a
// quote that is never closed (or more than `max` words, which a line of at
// most kMaxLine bytes never has with `max` half of that).
int split_words(char *line, char **words, int max);

// Standard input was closed when the process started (main holds its
// place with a descriptor that cannot be read).
extern bool stdin_closed;

// Runs every line of `path` ("-": standard input) through `run_line`,
// which takes an argument vector whose argv[0] is `program` and returns the
// line's status. Lines that are blank or whose first word begins with "#"
// are skipped. The first failing line stops the batch unless `force`; each
// failing line is reported on standard error with the file and its number.
// Returns the first failure's status, 0 when every line succeeded.
int run_batch(char *program, const char *path, bool force, int (*run_line)(int, char **));

}  // namespace qv

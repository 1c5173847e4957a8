// The JSON mode's writer. Standard output carries one document: an array
// with one object per command that ran. A command's object is opened by
// whoever starts the command (the subcommand and the command's name) and
// filled by the command itself with its parameters, the values the
// platform reported and the platform's own status. The messages that the
// plain mode prints are kept meanwhile (common/out.h hands them to `keep`):
// a failed command's object carries them as its "error", a help screen's
// as its "help".
//
// In the plain mode every call here does nothing, so commands fill their
// object without asking which mode runs.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

namespace qv::json {

// In JSON mode a message of the command is kept instead of written (up to
// a bound: the newest are kept); false in the plain mode.
bool keep(const char *fmt, va_list ap);

// A run of the tool begins (new_run), in JSON mode with the document's "["
// (`on`), or in the metrics mode (`on` and `metrics`, common/prom.h), which
// keeps the messages as JSON mode does but writes no document; `finish` ends the document with "]"
// and a line break. Messages are kept from `start` to `finish` in JSON mode.
void start(bool on, bool metrics = false);
void finish();

// The object of one command; opening one closes the one before. A failed
// command whose messages say nothing carries `fallback` as its "error".
void begin(const char *subcommand, const char *command);
void end(const char *fallback = nullptr);

void num(const char *key, int32_t value);
void unum(const char *key, uint64_t value);
void str(const char *key, const char *value);
void flag(const char *key, bool value);

// A nested object ('{') or array ('['); `key` is null inside an array.
void open(const char *key, char bracket);
void close(char bracket);

// "result": the platform's status; the command failed unless `ok`. The
// messages from here on are its failure text.
void result(int32_t status, bool ok);
void result(int32_t status);  // ok when 0
// The command failed without a platform status of its own.
void failed();
// The messages from here on are the failure text.
void mark();
// The object shows a help screen that was asked for.
void help();
// "key": the messages kept since `from` (a count of bytes kept, as `kept`
// tells it), without the line breaks around them; `fallback` when they say
// nothing.
void text(const char *key, unsigned long from, const char *fallback = nullptr);
// The same for the messages kept from `from` to `to`.
void span(const char *key, unsigned long from, unsigned long to, const char *fallback = nullptr);
// The count of bytes kept so far.
unsigned long kept();
// Forgets the messages kept so far.
void forget();

// The status of a run for a program (JSON and batch modes): a usage or
// parameter error gives 2, unless a platform failure gave the run's own
// non-zero `status`. `new_run` forgets both, and makes the objects opened
// from now on carry "line": `line` (a batch line; 0: none).
int program_status(int status);
void new_run(unsigned long long line = 0);

// A whole object of its own holding only "error": `text`, and after it
// ": " and the reason that `error` (an errno) gives, unless it is 0.
void error_object(const char *text, int error = 0);

// The length of the UTF-8 sequence at `p` (at most `left` bytes), 0 when
// it is not one: no overlong form, no surrogate, nothing past U+10FFFF.
unsigned utf8_length(const unsigned char *p, size_t left);

}  // namespace qv::json

namespace qv {

// A usage or parameter error: the plain mode ends with `status` (in most
// places 0, which scripts rely on), which this returns; the JSON and batch
// modes fail the command with status 2.
int usage(int status = 0);

}  // namespace qv

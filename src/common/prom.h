// The metrics mode's writer (--prometheus): the values the commands report
// in the Prometheus text exposition format (0.0.4), as node_exporter's
// textfile collector reads it. It is fed by the JSON mode's calls
// (common/json.h): each command's object is read as it is filled, and the
// samples are printed when the run finishes, every metric family's HELP and
// TYPE once, followed by all of its samples, however many commands of a
// batch reported them.
//
// A number that a command reports after its platform status ("result") is
// a sample when its key feeds a family of the table in prom.cpp, which
// names each family and says what it measures; one number may feed several
// families (a link state is quorvel_port_up and quorvel_port_link_state).
// The keys "port", "processor", "led_type" and "interface" label the
// command's samples; anything else (a setting's parameters, the nested
// objects, the other texts) is not shown. Each command also gives
// quorvel_command_success (1 succeeded, 0 failed), and the run its
// quorvel_build_info, quorvel_last_run_timestamp_seconds,
// quorvel_last_run_success and quorvel_dropped_samples.
//
// The samples are bounded (2048, with 60 KiB of label text; 512 bytes of
// labels for one command): what passes a bound is left out and counted,
// never merged into another series, and the run is told (`complete`); the
// commands go on.
//
// In the other modes every call here does nothing.
#pragma once

#include <stdint.h>

namespace qv::prom {

void start();
// Prints the samples collected; nothing more is collected after it. Each
// bound that was passed is named on standard error.
void finish();
// False when samples were left out since `start`; forgets them.
bool complete();

void begin(const char *subcommand, const char *command);
void end(bool failed);
// The platform's status was reported: numbers after it are values.
void result();
// A number: `is_signed` when `value` holds an int32_t's bits sign-extended.
void number(const char *key, uint64_t value, bool is_signed);
void text(const char *key, const char *value);
// A parameter that the command refused before reporting it (a port out of
// range): it labels the command's outcome as given, under `key`, when no
// other label does. `word` lives until the command ends.
void asked(const char *key, const char *word);
// quorvel_port_info{port,device} 1: a port and the network interface it
// belongs to, as a command that knows the port map reports it (eth -B does
// through its "port_id"), whatever else it reports.
void port_info(int32_t port, const char *device);
// A nested object or array opens (+1) or closes (-1).
void nest(int step);

}  // namespace qv::prom

// The metrics mode's writer (--prometheus): the values the commands report
// in the Prometheus text exposition format (0.0.4), as node_exporter's
// textfile collector reads it. It is fed by the JSON mode's calls
// (common/json.h): each command's object is read as it is filled, and the
// samples are printed when the run finishes, every metric family's HELP and
// TYPE once, followed by all of its samples, however many commands of a
// batch reported them.
//
// A number that a command reports after its platform status ("result") is
// a sample when its key names a metric of the table in prom.cpp; the keys
// "port", "processor", "led_type" and "interface" label the command's
// samples; anything else (a setting's parameters, the nested objects, the
// other texts) is not shown. Each command also gives
// quorvel_command_result: 0 when it succeeded, 1 when it failed.
//
// In the other modes every call here does nothing.
#pragma once

#include <stdint.h>

namespace qv::prom {

void start();
// Prints the samples collected; nothing more is collected after it.
void finish();

void begin(const char *subcommand, const char *command);
void end(bool failed);
// The platform's status was reported: numbers after it are values.
void result();
// A number: `is_signed` when `value` holds an int32_t's bits sign-extended.
void number(const char *key, uint64_t value, bool is_signed);
void text(const char *key, const char *value);
// A nested object or array opens (+1) or closes (-1).
void nest(int step);
// quorvel_port_info{port="N",device="IF"} 1: which interface a port is
// (the backend view), to join the port's samples to the interface's.
void port_info(int32_t port, const char *device);

}  // namespace qv::prom

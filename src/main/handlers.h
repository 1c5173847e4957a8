// The four subcommand handlers. Each takes the argument vector exactly as
// main() received it (argv[1] is the subcommand word) and reports how it
// ended; only the eth handler ever asks for the process to end with status 0.
#pragma once

#include "common/end.h"

qv::End::Code sys_Eth_Main(int argc, char **argv);
qv::End::Code sys_LED_Main(int argc, char **argv);
qv::End::Code sys_Processor_Main(int argc, char **argv);
qv::End::Code sys_Interface_Main(int argc, char **argv);

namespace qv {

// The whole tool: selects the subcommand, runs it and returns the process
// exit status. Safe to call many times in one process.
int run(int argc, char **argv);

}  // namespace qv

void print_MainHelpString();

// The four subcommand handlers. Each takes the argument vector exactly as
// main() received it (argv[1] is the subcommand word) and returns its
// status; none ends the process itself. A help screen or a parameter error
// of eth that ends the process with exit status 0 returns 0.
#pragma once

int sys_Eth_Main(int argc, char **argv);
int sys_LED_Main(int argc, char **argv);
int sys_Processor_Main(int argc, char **argv);
int sys_Interface_Main(int argc, char **argv);

namespace qv {

// The whole tool: selects the subcommand, runs it and returns the process
// exit status. Safe to call many times in one process.
int run(int argc, char **argv);

}  // namespace qv

void print_MainHelpString();

// The cpu subcommand's reading of /proc/cpuinfo, on an open stream, so that
// tests and fuzzers can run it on text of their own.
#pragma once

#include <stdint.h>
#include <stdio.h>

namespace qv::cpu {

// Counts the pieces of the text that mention "processor". Lines are read in
// pieces of at most 511 characters and each piece counts on its own.
int32_t count_processors(FILE *cpuinfo);

}  // namespace qv::cpu

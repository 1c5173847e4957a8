// Shared by the files of the exported operations: the platform's
// declarations and the mark that exports a definition (everything else of
// the backend has hidden visibility).
#pragma once

#include <errno.h>
#include <stdint.h>

#include "platform/ethfapi.h"
#include "platform/sysfapi.h"
#include "report.h"

#define QVLINUX_EXPORT extern "C" __attribute__((visibility("default")))

// Running the firewall program nft on a script of the backend's own, fed
// through a pipe, without a shell.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "shared_name.h"

namespace qvlinux {

// The longest script nft_run takes: it is written into the pipe before nft
// starts, so it must fit the pipe in one atomic write.
constexpr size_t kMaxNftScript = 4096;

// How long nft may take by default (the second word of the configuration's nft line).
constexpr uint32_t kNftTimeoutMs = 10000;

// Runs `<nft> -f -` with `script` on its standard input, its standard output
// sent to /dev/null. nft applies a script as one transaction, all or
// nothing. 0 when nft applied it; else the kernel's negative errno as nft
// reports it ("Error: Could not process rule: No such file or directory"
// gives -ENOENT; its first error line is repeated on stderr), -EIO for a
// failure nft gives no errno for, or the errno of starting the program
// (said on stderr with the program's path). nft that has not ended after
// `timeout_ms` is killed: -ETIMEDOUT. Where the caller ignores SIGCHLD, it
// is back to its default while nft runs, so that nft's status is read.
// `relay` false: nft's error line is not repeated (a failure the caller
// answers itself).
int nft_run(const char *nft, const char *script, size_t len, uint32_t timeout_ms = kNftTimeoutMs,
            bool relay = true) QV_SHARED_NAME("qv_nft_run");

// The kernel's errno from nft's error output (the last `size` bytes of it
// at most): the negative errno named at the end of its first error line
// that names one, in the texts of either C library nft may use, else -EIO.
// That line (or the first error line) is repeated on stderr.
int nft_error(const char *out, size_t size, bool relay = true);

}  // namespace qvlinux

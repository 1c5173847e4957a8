// Running the firewall program nft on a script of the backend's own, fed
// through a pipe, without a shell.
#pragma once

#include <stddef.h>

namespace qvlinux {

// The longest script nft_run takes: it is written into the pipe before nft
// starts, so it must fit the pipe in one atomic write.
constexpr size_t kMaxNftScript = 4096;

// Runs `<nft> -f -` with `script` on its standard input, its standard output
// sent to /dev/null. nft applies a script as one transaction, all or
// nothing. 0 when nft applied it; else the kernel's negative errno as nft
// reports it ("Error: Could not process rule: No such file or directory"
// gives -ENOENT; its first error line is repeated on stderr), -EIO for a
// failure nft gives no errno for, or the errno of starting the program.
int nft_run(const char *nft, const char *script, size_t len);

}  // namespace qvlinux

#include "eth/eth.h"

namespace qv::eth {

End cmd_ppa_cfg(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
void help_ppa_add_cfg_file() {}
int32_t ppa_load_cfg_file(const char *) { return -1; }

}  // namespace qv::eth

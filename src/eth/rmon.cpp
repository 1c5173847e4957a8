#include "eth/eth.h"

namespace qv::eth {

End cmd_rmon_get(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
void help_rmonstats() {}

}  // namespace qv::eth

#include "eth/eth.h"

namespace qv::eth {

End cmd_port_mirror(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
void help_setportmirror() {}

}  // namespace qv::eth

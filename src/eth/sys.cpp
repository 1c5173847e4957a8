#include "eth/eth.h"

namespace qv::eth {

End cmd_sys_init(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_sys_uninit(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_sys_set(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_sys_get(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
void help_sysinit() {}
void help_sysuninit() {}
void help_sysset() {}
void help_sysget() {}
int32_t set_wan_mode(const char *) { return -1; }

}  // namespace qv::eth

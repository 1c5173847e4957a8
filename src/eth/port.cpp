#include "eth/eth.h"

namespace qv::eth {

End cmd_get_linkstatus(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_set_linkstatus(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_get_portstatus(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_set_portstatus(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_get_rate(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_set_rate(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_get_duplex(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_set_duplex(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_get_portid(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
void help_getlinkstatus() {}
void help_setlinkstatus() {}
void help_getstatus() {}
void help_setstatus() {}
void help_getbirate() {}
void help_setbirate() {}
void help_getduplex() {}
void help_setduplex() {}
void help_getportid() {}

}  // namespace qv::eth

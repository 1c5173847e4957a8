#include "eth/eth.h"

namespace qv::eth {

End cmd_ppa_add(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_ppa_del(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_ppa_init(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_ppa_uninit(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
End cmd_ppa_enable(Run &r) { return r.is_long() ? End::with(0) : End::next(); }
void help_intfadd() {}
void help_intfrem() {}
void help_ppainit() {}
void help_ppauninit() {}
void help_setlanwan() {}
int32_t IsIntfDefined(const char *) { return -1; }

}  // namespace qv::eth

// The name a helper of a backend's shared code has in the dynamic symbol
// table when one library of the backend calls it in the other: both
// libraries hold that name (and the one defining it hashes it), so it is a
// short C-style name in place of the C++ one, whose mangling repeats the
// namespace and the parameter types. Both libraries are built from the
// same declarations, so they agree on the types without it.
#pragma once

#define QV_SHARED_NAME(name) __asm__(name)

// Kernel modules of the backend.
#include "modules.h"

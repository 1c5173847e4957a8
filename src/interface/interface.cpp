#include "main/handlers.h"

qv::End sys_Interface_Main(int, char **) { return qv::End::with(0); }

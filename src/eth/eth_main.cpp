#include "main/handlers.h"

qv::End sys_Eth_Main(int, char **) { return qv::End::with(0); }

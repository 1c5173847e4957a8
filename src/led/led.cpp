#include "main/handlers.h"

qv::End sys_LED_Main(int, char **) { return qv::End::with(0); }

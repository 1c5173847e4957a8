#include "main/handlers.h"

qv::End sys_Processor_Main(int, char **) { return qv::End::with(0); }

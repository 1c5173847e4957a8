// Kernel modules of the backend.
#pragma once

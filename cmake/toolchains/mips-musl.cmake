# Cross build for the gateway as it runs: 32-bit big-endian MIPS with musl,
# the tool and the simulated gateway only (configure with
# -DQUORVEL_TESTS=OFF, as for musl.cmake, whose settings this uses).
#
# QUORVEL_MUSL_SYSROOT is musl built for MIPS by cmake/musl-mips-sysroot.sh:
# its headers, libraries, start files and compiler driver settings, and its
# dynamic loader lib/ld-musl-mips.so.1 (/lib/ld-musl-mips.so.1 on the
# gateway). Programs built here run on the build machine through qemu-user
# with that sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

set(QUORVEL_MUSL_SYSROOT "" CACHE PATH "musl for MIPS, as cmake/musl-mips-sysroot.sh installs it")
if(NOT EXISTS ${QUORVEL_MUSL_SYSROOT}/lib/gcc-driver-settings)
  message(FATAL_ERROR "QUORVEL_MUSL_SYSROOT (${QUORVEL_MUSL_SYSROOT}) holds no musl for MIPS: "
                      "build it with cmake/musl-mips-sysroot.sh")
endif()
# The compiler checks read this file again in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVEL_MUSL_SYSROOT)

set(QUORVEL_MUSL_DRIVER_SETTINGS ${QUORVEL_MUSL_SYSROOT}/lib/gcc-driver-settings CACHE FILEPATH
    "Settings file of the GCC driver that builds against musl")
set(QUORVEL_MUSL_INCLUDE ${QUORVEL_MUSL_SYSROOT}/include CACHE PATH "musl's headers")
set(QUORVEL_MUSL_GCC mips-linux-gnu-gcc CACHE STRING "The GCC driver that the musl build uses")
include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)

set(CMAKE_FIND_ROOT_PATH ${QUORVEL_MUSL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR "qemu-mips;-L;${QUORVEL_MUSL_SYSROOT}")

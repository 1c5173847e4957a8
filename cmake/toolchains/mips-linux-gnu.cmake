# Cross build for the gateway: 32-bit big-endian MIPS, glibc.
# Programs built here run on the build machine through qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

foreach(compiler mips-linux-gnu-gcc mips-linux-gnu-g++)
  find_program(quorvel_cross_compiler ${compiler} NO_CACHE)
  if(NOT quorvel_cross_compiler)
    message(FATAL_ERROR "${compiler} not found: install g++-mips-linux-gnu")
  endif()
  unset(quorvel_cross_compiler)
endforeach()
set(CMAKE_C_COMPILER mips-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mips-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/mips-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A preset may name another emulator (the mips16 preset: a core with MIPS16e).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR "qemu-mips;-L;/usr/mips-linux-gnu")
endif()

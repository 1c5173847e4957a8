# Native x86-64 build against musl instead of glibc: the tool and the
# simulated gateway only. Test programs need the full C++ library, which
# exists for glibc alone, so configure this with -DQUORVEL_TESTS=OFF and run
# the golden cases from a native build pointed at the tool built here.
#
# The C++ code is compiled by GCC's own C++ compiler with musl's headers in
# place of glibc's, behind the C++ library's header-only parts, and linked
# through the C driver with musl's start files and libc: nothing from the
# C++ run-time library is linked, so code that would need it fails to link.
# The programs run on the build machine as they are (musl's dynamic loader
# is /lib/ld-musl-x86_64.so.1), so this is no cross build. The gateway's
# build, mips-musl.cmake, uses these settings with its own musl and the MIPS
# cross compiler.

# The GCC driver's settings file that Debian's musl-tools installs: it
# names musl's libraries and start files (the file's name, and GCC's option
# that reads it, are theirs).
set(QUORVEL_MUSL_DRIVER_SETTINGS /usr/lib/x86_64-linux-musl/musl-gcc.specs CACHE FILEPATH
    "Settings file of the GCC driver that builds against musl")
set(QUORVEL_MUSL_INCLUDE /usr/include/x86_64-linux-musl CACHE PATH "musl's headers")
set(QUORVEL_MUSL_GCC gcc CACHE STRING "The GCC driver that the musl build uses")

set(CMAKE_C_COMPILER ${QUORVEL_MUSL_GCC})
# The C driver links no C++ library; it still compiles .cpp files as C++.
set(CMAKE_CXX_COMPILER ${QUORVEL_MUSL_GCC})

# The C++ library's header directories for this GCC (as its C++ compiler
# searches them, so that a cross compiler's are found as well), then GCC's
# own headers and musl's; glibc's headers are left out altogether.
execute_process(COMMAND ${QUORVEL_MUSL_GCC} -xc++ -E -v /dev/null
                OUTPUT_QUIET ERROR_VARIABLE _musl_gcc_search)
string(REGEX REPLACE ".*#include <\\.\\.\\.> search starts here:\n(.*)End of search list.*" "\\1"
       _musl_gcc_search "${_musl_gcc_search}")
string(REGEX REPLACE "[ \n]+" ";" _musl_gcc_search "${_musl_gcc_search}")
set(_musl_cxx_include "")
foreach(dir IN LISTS _musl_gcc_search)
  if(dir MATCHES "/c\\+\\+/")
    cmake_path(NORMAL_PATH dir)
    list(APPEND _musl_cxx_include ${dir})
  endif()
endforeach()
if(NOT _musl_cxx_include)
  message(FATAL_ERROR "${QUORVEL_MUSL_GCC} shows no C++ header directory")
endif()
execute_process(COMMAND ${QUORVEL_MUSL_GCC} -print-file-name=include
                OUTPUT_VARIABLE _musl_gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)

set(_musl_driver "-specs=${QUORVEL_MUSL_DRIVER_SETTINGS}")
set(_musl_c_flags "${_musl_driver}")
# The C++ library's headers test glibc's version: musl-cxx.h answers them.
set(_musl_cxx_flags "${_musl_driver} -include ${CMAKE_CURRENT_LIST_DIR}/musl-cxx.h -nostdinc")
foreach(dir IN LISTS _musl_cxx_include ITEMS ${_musl_gcc_include} ${QUORVEL_MUSL_INCLUDE})
  string(APPEND _musl_cxx_flags " -isystem ${dir}")
endforeach()

set(CMAKE_C_FLAGS_INIT "${_musl_c_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_musl_cxx_flags}")
# The compile flags (and so the driver settings file) are on every link line too.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static-libgcc")
endforeach()


# Read at the end of project(quorvel) when the mips-musl preset names it in
# CMAKE_PROJECT_quorvel_INCLUDE. Builds musl for MIPS into sysroot/ under
# this build tree (from Debian's source package; kept between runs), then
# the tool and the simulated gateway against it in mips-musl-tool/. The
# test suites stay native, and the golden cases run the MIPS tool
# (QUORVEL_TOOL_UNDER_TEST) under qemu-mips with that sysroot
# (QUORVEL_TOOL_EMULATOR), both set by the preset.
include(ExternalProject)
set(QUORVEL_MIPS_MUSL_SYSROOT ${PROJECT_BINARY_DIR}/sysroot)
add_custom_target(mips_musl_sysroot
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/musl-mips-sysroot.sh ${PROJECT_BINARY_DIR}/musl
             ${QUORVEL_MIPS_MUSL_SYSROOT}
  BYPRODUCTS ${QUORVEL_MIPS_MUSL_SYSROOT}/lib/libc.so
  COMMENT "musl for MIPS"
  VERBATIM)
ExternalProject_Add(quorvel_mips_musl
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PROJECT_BINARY_DIR}/mips-musl-tool
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/toolchains/mips-musl.cmake
             -DQUORVEL_MUSL_SYSROOT=${QUORVEL_MIPS_MUSL_SYSROOT}
             -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
             -DQUORVEL_TESTS=OFF
  DEPENDS mips_musl_sysroot
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${PROJECT_BINARY_DIR}/mips-musl-tool/quorvel)

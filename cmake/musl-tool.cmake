# Read at the end of project(quorvel) when the musl preset names it in
# CMAKE_PROJECT_quorvel_INCLUDE. Builds the tool and the simulated gateway a
# second time, against musl, in musl-tool/ under this build tree; the test
# suites stay native, and the golden cases run the musl-built tool
# (QUORVEL_TOOL_UNDER_TEST, set by the preset).
include(ExternalProject)
ExternalProject_Add(quorvel_musl
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PROJECT_BINARY_DIR}/musl-tool
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/toolchains/musl.cmake
             -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
             -DQUORVEL_TESTS=OFF
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${PROJECT_BINARY_DIR}/musl-tool/quorvel)

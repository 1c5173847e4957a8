# What `cmake --install` lays out beside bin/quorvel (installed by
# src/CMakeLists.txt): the manual pages and the bash completion. The
# simulated gateway is the component "sim", installed only when named.
#
# Directories made on the way get 0755 whatever the umask of the one who
# installs or packages (cpack takes this setting over), as the files do.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The tool in the build tree finds the simulated gateway's libraries in lib/
# beside it: its run-time search path is $ORIGIN/lib, the same whatever the
# build directory. (CMake's own would be that directory's absolute path,
# ending in an empty entry that makes the loader search the current
# directory.) The installed tool has none: the libraries are where the
# loader looks. Nor has it a .comment section (the compilers' names and
# versions).
# (The build tree's path is set as the install path, which CMake writes at
# link time; the install step below removes it.)
set_target_properties(quorvel PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN/lib")
install(CODE "
  set(tool \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorvel\")
  file(RPATH_REMOVE FILE \"\${tool}\")
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${tool}\"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR \"cannot remove the .comment section of \${tool}\")
  endif()")

# The manual pages are installed compressed, by `cmake --install` and in the
# package alike, as Debian has them: gzip -9n, so that the same page gives
# the same bytes whatever the time or the file's name (no name or time stamp
# in the header). man(1) reads them as they are.
find_program(QUORVEL_GZIP gzip REQUIRED)
set(QUORVEL_MANUAL_PAGES quorvel.8 quorvel-sim.7)
set(compressed_pages "")
foreach(page IN LISTS QUORVEL_MANUAL_PAGES)
  set(source ${PROJECT_SOURCE_DIR}/doc/${page})
  set(compressed ${PROJECT_BINARY_DIR}/doc/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
                     COMMAND ${QUORVEL_GZIP} -9n -c ${source} > ${compressed}.new
                     COMMAND ${CMAKE_COMMAND} -E rename ${compressed}.new ${compressed}
                     DEPENDS ${source}
                     COMMENT "Compressing the manual page ${page}"
                     VERBATIM)
  list(APPEND compressed_pages ${compressed})
  string(REGEX MATCH "[0-9]+$" section ${page})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(quorvel_manual_pages ALL DEPENDS ${compressed_pages})
# Building the tool alone (--target quorvel) is enough to install it.
add_dependencies(quorvel quorvel_manual_pages)
install(FILES ${PROJECT_SOURCE_DIR}/completion/quorvel
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# A Debian package of the default install (`cpack` in the build tree). The
# tool needs the C library and the two platform libraries, which come with
# the gateway's firmware: the package depends on the C library alone, with
# the lowest version the binary's symbol versions ask for (worked out when
# cpack runs, by cmake/package-depends.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "quorvel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure and query the home gateway")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "quorvel is the command-line tool of the home gateway: system settings,\n"
    "packet acceleration, Ethernet switch ports, traffic counters, port\n"
    "mirroring, LEDs, processor statistics and interface states.\n"
    "\n"
    "It links the gateway's platform libraries libsysfapi.so and\n"
    "libethfapi.so, which come with the gateway's firmware and are not part\n"
    "of this package.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "quorvel maintainers <maintainers@users.noreply.c-seed-955e16b2.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps cannot resolve the platform libraries; Depends is set here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libc6)
if(CMAKE_CROSSCOMPILING)
  # Debian's names for the target; a native build asks dpkg.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "mips")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE mips)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "mipsel")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE mipsel)
  else()
    message(NOTICE "quorvel: no Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}; "
                   "set CPACK_DEBIAN_PACKAGE_ARCHITECTURE to package this build")
  endif()
endif()
set(QUORVEL_PACKAGE_BINARY ${PROJECT_BINARY_DIR}/quorvel)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package-depends.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package-depends.cmake.in
               ${PROJECT_BINARY_DIR}/package-depends.cmake @ONLY)
# `cpack --config CPackSourceConfig.cmake`: the source tree as a tarball,
# without build trees and git's own files.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "/out/")
include(CPack)

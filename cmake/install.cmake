# What `cmake --install` lays out, in three components:
#   tool  bin/quorvel, quorvel(8), the bash completion, and the package's
#         copyright and changelog in share/doc/quorvel;
#   sim   the simulated gateway (libsysfapi.so and libethfapi.so in the
#         multiarch library directory, lib/<triplet>), quorvel-sim(7), and
#         its copyright, changelog and lintian overrides. It is installed
#         only when named (`cmake --install <build> --component sim`): a
#         gateway has the real libraries under these names.
#   linux the platform libraries over the Linux kernel, under the same
#         names in the same directory, quorvel-linux(7), an example
#         configuration in /etc/quorvel/linux.conf, and their copyright,
#         changelog and lintian overrides; also only when named.
# `cpack` makes a Debian package of each: quorvel, quorvel-sim and
# quorvel-linux.
#
# Directories made on the way get 0755 whatever the umask of the one who
# installs or packages (cpack takes this setting over), as the files do.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(quorvel_file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

set(QUORVEL_PACKAGE_MAINTAINER
    "quorvel maintainers <maintainers@users.noreply.c-seed-955e16b2.example>" CACHE STRING
    "Maintainer of the Debian packages (control field and changelog): name <address>")

# Debian's multiarch triplet of the target (mips-linux-gnu, x86_64-linux-gnu),
# as the compiler names it; empty where it names none.
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-multiarch
                OUTPUT_VARIABLE quorvel_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(quorvel_multiarch)
  set(quorvel_sim_libdir lib/${quorvel_multiarch})
else()
  set(quorvel_sim_libdir ${CMAKE_INSTALL_LIBDIR})
endif()

# The tool in the build tree finds the simulated gateway's libraries in lib/
# beside it: its run-time search path is $ORIGIN/lib, the same whatever the
# build directory. (CMake's own would be that directory's absolute path,
# ending in an empty entry, which makes the loader search the current
# directory.) CMake writes it at link time as the install path, and the
# install step removes it: the installed tool has none. Nor has it, or any
# installed library, a .comment section (the compilers' names and versions).
set_target_properties(quorvel PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN/lib")
function(quorvel_install_cleanup component)
  set(only "")
  if(NOT component STREQUAL "tool")
    set(only EXCLUDE_FROM_ALL)
  endif()
  set(files "")
  foreach(file IN LISTS ARGN)
    string(APPEND files " \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\"")
  endforeach()
  install(CODE "
    foreach(file ${files})
      file(RPATH_REMOVE FILE \"\${file}\")
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${file}\"
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"cannot remove the .comment section of \${file}\")
      endif()
    endforeach()" COMPONENT ${component} ${only})
endfunction()
quorvel_install_cleanup(tool ${CMAKE_INSTALL_BINDIR}/quorvel)

# The manual pages, with the project's version in the footer, are installed
# compressed, by `cmake --install` and in the packages alike, as Debian has
# them: gzip -9n, so that the same page gives the same bytes whatever the
# time or the file's name (no name or time stamp in the header). man(1)
# reads them as they are. build/doc holds both forms (tests/doc checks the
# pages as built).
find_program(QUORVEL_GZIP gzip REQUIRED)
function(quorvel_compress source compressed)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${QUORVEL_GZIP} -9n -c ${source} > ${compressed}.new
                     COMMAND ${CMAKE_COMMAND} -E rename ${compressed}.new ${compressed}
                     DEPENDS ${source}
                     COMMENT "Compressing ${source}"
                     VERBATIM)
endfunction()
set(QUORVEL_MANUAL_PAGES quorvel.8 quorvel-sim.7 quorvel-linux.7)
set(built_docs "")
foreach(page IN LISTS QUORVEL_MANUAL_PAGES)
  set(built ${PROJECT_BINARY_DIR}/doc/${page})
  add_custom_command(OUTPUT ${built}
                     COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/doc/${page}
                             -DOUTPUT=${built} -DVERSION=${PROJECT_VERSION}
                             -P ${CMAKE_CURRENT_LIST_DIR}/manual-page.cmake
                     DEPENDS ${PROJECT_SOURCE_DIR}/doc/${page} ${CMAKE_CURRENT_LIST_DIR}/manual-page.cmake
                     COMMENT "Manual page ${page}"
                     VERBATIM)
  quorvel_compress(${built} ${built}.gz)
  list(APPEND built_docs ${built} ${built}.gz)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/doc/quorvel.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8
        COMPONENT tool)
install(FILES ${PROJECT_BINARY_DIR}/doc/quorvel-sim.7.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man7
        COMPONENT sim EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_BINARY_DIR}/doc/quorvel-linux.7.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man7
        COMPONENT linux EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/completion/quorvel
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT tool)

# The simulated gateway's libraries, where the loader looks for them.
if(NOT QUORVEL_PLATFORM_LIB_DIR)
  install(TARGETS sysfapi ethfapi LIBRARY DESTINATION ${quorvel_sim_libdir}
          PERMISSIONS ${quorvel_file_mode} COMPONENT sim EXCLUDE_FROM_ALL)
  quorvel_install_cleanup(sim ${quorvel_sim_libdir}/libsysfapi.so
                              ${quorvel_sim_libdir}/libethfapi.so)
endif()
# The Linux backend's, in the same place under the same names, and its
# example configuration, which stays the system's own once installed (a
# conffile of the package).
install(TARGETS quorvel_linux_sysfapi quorvel_linux_ethfapi LIBRARY DESTINATION ${quorvel_sim_libdir}
        PERMISSIONS ${quorvel_file_mode} COMPONENT linux EXCLUDE_FROM_ALL)
quorvel_install_cleanup(linux ${quorvel_sim_libdir}/libsysfapi.so ${quorvel_sim_libdir}/libethfapi.so)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux.conf DESTINATION /etc/quorvel
        PERMISSIONS ${quorvel_file_mode} COMPONENT linux EXCLUDE_FROM_ALL)

# Each package's copyright (the machine-readable format) and changelog
# (Debian's format, gzip -9n, with the maintainer of this build). The
# changelog's first entry is the project's version.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog.in changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^quorvel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.in: the first entry is not version ${PROJECT_VERSION}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
quorvel_compress(${PROJECT_BINARY_DIR}/doc/changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
list(APPEND built_docs ${PROJECT_BINARY_DIR}/doc/changelog.gz)
foreach(package quorvel quorvel-sim quorvel-linux)
  set(component tool)
  set(only "")
  if(package STREQUAL "quorvel-sim")
    set(component sim)
    set(only EXCLUDE_FROM_ALL)
  elseif(package STREQUAL "quorvel-linux")
    set(component linux)
    set(only EXCLUDE_FROM_ALL)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} PERMISSIONS ${quorvel_file_mode}
          COMPONENT ${component} ${only})
endforeach()
# The JSON Schema of what `quorvel -j` prints, for programs that read it.
install(FILES ${PROJECT_SOURCE_DIR}/doc/quorvel.schema.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel PERMISSIONS ${quorvel_file_mode}
        COMPONENT tool)
foreach(component sim linux)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorvel-${component}.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quorvel-${component}
          PERMISSIONS ${quorvel_file_mode} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

add_custom_target(quorvel_docs ALL DEPENDS ${built_docs})
# Building the tool alone (--target quorvel) is enough to install it.
add_dependencies(quorvel quorvel_docs)

# The Debian packages (`cpack` in the build tree), one per component, with
# the same files under /usr. quorvel depends on the C library alone: the
# platform libraries come with the gateway's firmware, or with quorvel-sim.
# Each depends on the C library from the lowest version that its binaries'
# symbol versions ask for (worked out when cpack runs, by
# cmake/package-depends.cmake), and its files carry the time of the last
# commit (SOURCE_DATE_EPOCH, set from it there when not set already), so
# that a commit always gives the same packages.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tool sim linux)
if(QUORVEL_PLATFORM_LIB_DIR)
  set(CPACK_COMPONENTS_ALL tool linux)
endif()
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "quorvel developers")
set(CPACK_PACKAGE_CONTACT "${QUORVEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps cannot resolve the platform libraries; Depends is set here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME quorvel)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_TOOL_PACKAGE_SUGGESTS "quorvel-linux | quorvel-sim")
string(CONCAT CPACK_DEBIAN_TOOL_DESCRIPTION
    "configure and query the home gateway\n"
    "quorvel is the command-line tool of the home gateway: system settings,\n"
    "packet acceleration, Ethernet switch ports, traffic counters, port\n"
    "mirroring, LEDs, processor statistics and interface states.\n"
    "\n"
    "It needs the gateway's platform libraries libsysfapi.so and\n"
    "libethfapi.so, which come with the gateway's firmware and are not part\n"
    "of this package. On another Linux device, install quorvel-linux beside\n"
    "it: the same libraries over the kernel's own interfaces. To try it\n"
    "without a device, install quorvel-sim, the simulated gateway, whose\n"
    "answers are made up.")
set(CPACK_DEBIAN_SIM_PACKAGE_NAME quorvel-sim)
set(CPACK_DEBIAN_SIM_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_SIM_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/sim/triggers)
configure_file(${PROJECT_SOURCE_DIR}/packaging/quorvel-sim.triggers
               ${PROJECT_BINARY_DIR}/packaging/sim/triggers COPYONLY)
string(CONCAT CPACK_DEBIAN_SIM_DESCRIPTION
    "simulated home gateway for quorvel\n"
    "Stand-ins for the gateway's platform libraries libsysfapi.so and\n"
    "libethfapi.so, under the same names, so that quorvel runs off the\n"
    "gateway. They keep the gateway's state in a file, so that a value set by\n"
    "one run is read back by the next; quorvel-sim(7) describes the variables\n"
    "that choose the state file, a journal of the platform calls and the\n"
    "results and values the platform reports.\n"
    "\n"
    "Not for the gateway itself, whose firmware has the real libraries.")
set(CPACK_DEBIAN_LINUX_PACKAGE_NAME quorvel-linux)
set(CPACK_DEBIAN_LINUX_PACKAGE_SECTION libs)
# The same libraries under the same names as quorvel-sim's: one or the other.
set(CPACK_DEBIAN_LINUX_PACKAGE_CONFLICTS quorvel-sim)
set(CPACK_DEBIAN_LINUX_PACKAGE_REPLACES quorvel-sim)
# Acceleration runs the nft program; everything else works without it.
set(CPACK_DEBIAN_LINUX_PACKAGE_RECOMMENDS nftables)
set(CPACK_DEBIAN_LINUX_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/linux/triggers
                                             ${PROJECT_BINARY_DIR}/packaging/linux/conffiles
                                             ${PROJECT_BINARY_DIR}/packaging/linux/postrm)
configure_file(${PROJECT_SOURCE_DIR}/packaging/quorvel-sim.triggers
               ${PROJECT_BINARY_DIR}/packaging/linux/triggers COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/quorvel-linux.conffiles
               ${PROJECT_BINARY_DIR}/packaging/linux/conffiles COPYONLY)
# Purging the package removes the state it keeps in /var/lib/quorvel.
file(COPY ${PROJECT_SOURCE_DIR}/packaging/quorvel-linux.postrm
     DESTINATION ${PROJECT_BINARY_DIR}/packaging/linux/postrm-dir
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
file(RENAME ${PROJECT_BINARY_DIR}/packaging/linux/postrm-dir/quorvel-linux.postrm
     ${PROJECT_BINARY_DIR}/packaging/linux/postrm)
string(CONCAT CPACK_DEBIAN_LINUX_DESCRIPTION
    "quorvel's platform libraries over the Linux kernel\n"
    "libsysfapi.so and libethfapi.so, under the names the gateway's own\n"
    "libraries have, carrying out quorvel's operations through the kernel's\n"
    "interfaces: rtnetlink, the ethtool netlink family, tc, the LED class,\n"
    "nf_tables flowtables and perf events. With them quorvel configures and\n"
    "queries the network interfaces of any Linux device.\n"
    "\n"
    "/etc/quorvel/linux.conf maps the switch ports to network interfaces and\n"
    "names the kernel modules; quorvel-linux(7) describes it and what each\n"
    "operation does on Linux; quorvel --backend shows what the libraries see.\n"
    "Packet acceleration runs nft (recommended: nftables). Purging the package\n"
    "removes its state in /var/lib/quorvel.")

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
set(QUORVEL_PACKAGE_TOOL_BINARIES ${PROJECT_BINARY_DIR}/quorvel)
set(QUORVEL_PACKAGE_SIM_BINARIES "")
if(NOT QUORVEL_PLATFORM_LIB_DIR)
  set(QUORVEL_PACKAGE_SIM_BINARIES ${PROJECT_BINARY_DIR}/lib/libsysfapi.so
                                   ${PROJECT_BINARY_DIR}/lib/libethfapi.so)
endif()
get_target_property(quorvel_linux_dir quorvel_linux_sysfapi LIBRARY_OUTPUT_DIRECTORY)
set(QUORVEL_PACKAGE_LINUX_BINARIES ${quorvel_linux_dir}/libsysfapi.so ${quorvel_linux_dir}/libethfapi.so)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package-depends.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package-depends.cmake.in
               ${PROJECT_BINARY_DIR}/package-depends.cmake @ONLY)
# `cpack --config CPackSourceConfig.cmake`: the source tree as a tarball,
# without build trees and git's own files.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/" "/out/")
include(CPack)

# Build flags of the programs and libraries this project ships.
#
# Large files on 32-bit targets, in every build. Debian's default hardening
# in every build but the sanitizer and fuzzing ones (QUORVEL_HARDENING):
# the strong stack protector, fortified C library functions (optimised
# builds: they need the optimiser), format checks, and RELRO (relocated
# data made read-only once the loader is done with it); PIE is the
# compiler's default. Immediate binding is a setting of its own.
#
# Reproducible output: no build or source directory in what is compiled
# (file names, debug information) and none in the build tree's run-time
# search path, which is $ORIGIN-relative (src/CMakeLists.txt has the tool's).

set(quorvel_hardening_default ON)
if(QUORVEL_SANITIZE OR QUORVEL_FUZZ)
  set(quorvel_hardening_default OFF)
endif()
option(QUORVEL_HARDENING
       "Stack protector, fortified functions, format checks and RELRO (off for sanitizer and fuzz builds)"
       ${quorvel_hardening_default})
option(QUORVEL_BIND_NOW
       "Resolve every symbol at start-up (-z now); bench/footprint.sh prints what it costs" OFF)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_definitions(_FILE_OFFSET_BITS=64)
endif()

add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)

if(QUORVEL_HARDENING)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro)
endif()
if(QUORVEL_BIND_NOW)
  add_link_options(LINKER:-z,now)
endif()

# The linker aligns the end of the RELRO region to the largest page size it
# allows for, so that the loader can make the whole region read-only on any
# kernel. On MIPS that is 64 KiB, and in its usual layout the region opens
# the data segment, which the linker then moves up to end the region on such
# a boundary, padding the file by up to 64 KiB. The layout used here puts
# the padding in memory instead: the RELRO sections get a load segment of
# their own, which a zero-filled section (.relro_padding) extends to the
# boundary, and the writable data follow in the next page, at the address
# that keeps their file offset where the RELRO data end. The file has no
# padding; the region still ends on a 64 KiB boundary, and memory keeps one
# page more. The script is the linker's own default for the same link, with
# these changes, made when configuring.
function(quorvel_relro_layout kind out)
  set(work ${PROJECT_BINARY_DIR}/relro-layout)
  file(MAKE_DIRECTORY ${work})
  file(WRITE ${work}/probe.c "int main(void) { return 0; }\n")
  set(link_flags "")
  if(kind STREQUAL "shared")
    set(link_flags -shared -fPIC)
  endif()
  list(APPEND link_flags -Wl,-z,relro)
  if(QUORVEL_BIND_NOW)
    list(APPEND link_flags -Wl,-z,now)
  endif()
  separate_arguments(c_flags UNIX_COMMAND "${CMAKE_C_FLAGS}")
  execute_process(COMMAND ${CMAKE_C_COMPILER} ${c_flags} ${link_flags} -Wl,--verbose
                          -o ${work}/probe-${kind} ${work}/probe.c
                  OUTPUT_VARIABLE verbose ERROR_QUIET RESULT_VARIABLE failed)
  string(FIND "${verbose}" "==================================================\n" first)
  string(FIND "${verbose}" "\n==================================================" last REVERSE)
  set(align "  . = DATA_SEGMENT_ALIGN (CONSTANT (MAXPAGESIZE), CONSTANT (COMMONPAGESIZE));\n")
  set(relro_end "  . = DATA_SEGMENT_RELRO_END (0, .);\n")
  if(NOT failed AND first GREATER -1 AND last GREATER first)
    math(EXPR first "${first} + 51")
    math(EXPR length "${last} - ${first} + 1")
    string(SUBSTRING "${verbose}" ${first} ${length} script)
    string(FIND "${script}" "${align}" has_align)
    string(FIND "${script}" "${relro_end}" has_relro_end)
  endif()
  if(NOT DEFINED has_align OR has_align EQUAL -1 OR has_relro_end EQUAL -1)
    message(WARNING "quorvel: the linker's default script for this target has no data segment "
                    "of the expected form: ${kind} objects are linked with the default layout, "
                    "which pads the RELRO region in the file")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  # With RELRO, DATA_SEGMENT_ALIGN starts the data on a page boundary (and
  # the linker then moves it up); the data start instead at the address on
  # the next page that matches the text's end, as without RELRO. When the
  # linker lays the RELRO sections out again so that they end where the
  # region ends, it may start them a few bytes later (where their
  # alignments left gaps): DATA_SEGMENT_ALIGN then gives that start, which
  # is kept, for the region to begin at its first section.
  string(REPLACE "${align}"
    "  HIDDEN (__relro_layout_text_end = .);\n${align}  . = MAX (., (. & ~(CONSTANT (MAXPAGESIZE) - 1)) + (__relro_layout_text_end & (CONSTANT (MAXPAGESIZE) - 1)));\n"
    script "${script}")
  string(REPLACE "${relro_end}"
    "  .relro_padding (NOLOAD) : { . = ALIGN (CONSTANT (MAXPAGESIZE)); }\n${relro_end}  . += ADDR (.relro_padding) & (CONSTANT (MAXPAGESIZE) - 1);\n"
    script "${script}")
  file(WRITE ${work}/${kind}.x "/* Made by cmake/hardening.cmake from the linker's default script. */\n${script}")
  set(${out} ${work}/${kind}.x PARENT_SCOPE)
endfunction()

if(QUORVEL_HARDENING AND CMAKE_SYSTEM_PROCESSOR MATCHES "^mips" AND NOT APPLE)
  quorvel_relro_layout(executable quorvel_relro_executable_script)
  quorvel_relro_layout(shared quorvel_relro_shared_script)
  if(quorvel_relro_executable_script)
    add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-T${quorvel_relro_executable_script}>")
  endif()
  if(quorvel_relro_shared_script)
    add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:-T${quorvel_relro_shared_script}>")
  endif()
endif()

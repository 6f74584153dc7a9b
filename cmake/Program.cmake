# ovoro_add_program(NAME SOURCES...): one of the project's programs, built into the build folder's
# top. Its sources define programMain instead of main: the shared main (entry/program.h) sets up
# the stop handling first, so that no program can end a write by a signal with a temporary file
# left or die of a file-size limit without a line. The programs are kept in the global property
# OVORO_PROGRAMS for the check below and for the tests that run every program.
function(ovoro_add_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ovoro_entry)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY OVORO_PROGRAMS ${name})
endfunction()

# Refuses, at configuration, an executable below the folder that is not a program made by
# ovoro_add_program, a test program (test_*) or a benchmark (bench_*).
function(ovoro_check_programs folder)
  get_property(programs GLOBAL PROPERTY OVORO_PROGRAMS)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT target IN_LIST programs AND
       NOT target MATCHES "^(test|bench)_")
      message(FATAL_ERROR "${target}: make it with ovoro_add_program (cmake/Program.cmake), so "
                          "that its main sets up the stop handling every program needs")
    endif()
  endforeach()
  get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS below)
    ovoro_check_programs(${sub})
  endforeach()
endfunction()

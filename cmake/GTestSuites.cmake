# Registers one CTest test per GoogleTest suite of a test executable, found
# when ctest starts (after the executable is built), as gtest_discover_tests
# does for single tests.
#
# A sanitized test process spends most of a second starting and ending (the
# shared libraries, the sanitizers' records of every global, the leak check
# at exit) before and after tests that take milliseconds, so a process per
# test spent most of the suite's time there. The tests of one suite share a
# fixture and run one after the other in one process; a failure still names
# its test in the output, and ctest -R picks suites by name.

# Called in the project: writes the file ctest reads for the target's tests.
function(kv_gtest_suites target limit cost)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(include_file "${base}_suites_include.cmake")
  set(ctest_file "${base}_suites.cmake")
  set(module "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(exe [==[$<TARGET_FILE:${target}>]==])
set(tests_file [==[${ctest_file}]==])
if(EXISTS \"\${exe}\")
  if(NOT EXISTS \"\${tests_file}\" OR NOT \"\${tests_file}\" IS_NEWER_THAN \"\${exe}\"
     OR NOT \"\${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${module}]==])
    kv_gtest_suites_write(\"\${exe}\" [==[${CMAKE_CURRENT_BINARY_DIR}]==] \"\${tests_file}\" ${limit} ${cost})
  endif()
  include(\"\${tests_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# Called by ctest: lists the executable's tests and writes an add_test per
# suite. A suite's place in a parallel run, until ctest has timed it, grows
# with its number of tests, above `cost`.
function(kv_gtest_suites_write exe workdir tests_file limit cost)
  execute_process(
    COMMAND "${exe}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${exe} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  # Only the suites' names matter; parameter values after "#" may hold any
  # character, which must not split or bracket the list.
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "[" "(" listing "${listing}")
  string(REPLACE "]" ")" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite)
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    elseif(line MATCHES "^  ")
      if(suite)
        math(EXPR count_${suite_id} "${count_${suite_id}} + 1")
        if(NOT line MATCHES "^  DISABLED_")
          set(enabled_${suite_id} TRUE)
        endif()
      endif()
    else()
      string(REGEX REPLACE "\\.( *#.*)?$" "" suite "${line}")
      string(MAKE_C_IDENTIFIER "${suite}" suite_id)
      list(APPEND suites "${suite}")
      set(count_${suite_id} 0)
      set(enabled_${suite_id} FALSE)
    endif()
  endforeach()
  set(script "")
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" suite_id)
    math(EXPR suite_cost "${cost} + ${count_${suite_id}}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${exe}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==]"
      " TIMEOUT ${limit} COST ${suite_cost})\n")
    if(suite MATCHES "^DISABLED_" OR NOT enabled_${suite_id})
      string(APPEND script "set_tests_properties([==[${suite}]==] PROPERTIES DISABLED TRUE)\n")
    endif()
  endforeach()
  file(WRITE "${tests_file}" "${script}")
endfunction()

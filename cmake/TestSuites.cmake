# Run by ctest while it reads a test folder: lists the suites of one GoogleTest executable and adds
# one test per suite. The list is made again only when the executable is newer than it.
if(NOT EXISTS "${QV_SUITES_EXE}")
  add_test("${QV_SUITES_TARGET}_NOT_BUILT" "${QV_SUITES_EXE}")
  return()
endif()
if(NOT EXISTS "${QV_SUITES_FILE}" OR "${QV_SUITES_EXE}" IS_NEWER_THAN "${QV_SUITES_FILE}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${QV_SUITES_FILE}")
  execute_process(
    COMMAND "${QV_SUITES_CMAKE}" -E env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
            "${QV_SUITES_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${QV_SUITES_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE _out
    ERROR_VARIABLE _err
    RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${QV_SUITES_EXE} --gtest_list_tests failed (${_rc}):\n${_out}\n${_err}")
  endif()
  string(REPLACE "\n" ";" _lines "${_out}")
  set(_script "")
  foreach(_line IN LISTS _lines)
    # A suite's line starts in the first column and ends with a dot; typed and parameterised
    # suites add a comment after it.
    if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(_suite "${CMAKE_MATCH_1}")
      string(APPEND _script
             "add_test([==[${_suite}]==] [==[${QV_SUITES_EXE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
             "set_tests_properties([==[${_suite}]==] PROPERTIES WORKING_DIRECTORY [==[${QV_SUITES_DIR}]==] "
             "TIMEOUT ${QV_SUITES_TIMEOUT} ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy]==])\n")
    endif()
  endforeach()
  file(WRITE "${QV_SUITES_FILE}" "${_script}")
endif()
include("${QV_SUITES_FILE}")

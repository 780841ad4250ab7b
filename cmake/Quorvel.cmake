# Helpers shared by every folder of the tree.

set(QV_WARNINGS -Wall -Wextra)
# CI builds with warnings as errors, so that a new warning cannot land.
option(QUORVEL_WERROR "Treat warnings as errors" OFF)
if(QUORVEL_WERROR)
  list(APPEND QV_WARNINGS -Werror)
endif()

# GCC writes a precompiled header of about a hundred megabytes per target, and seventy targets of
# them filled the build machine's disk. With GCC every library shares one, and every test another.
# GCC accepts a header when each define it was built with is set alike and no define it read
# differs, so the donor has the fewest defines (the libraries' links only Qt Core); _REENTRANT (SDL's
# flags) is read by glibc, which ignores it, so every target sets it. Clang rejects a header built
# with other defines, so it keeps one per target.
set(QV_SHARED_PCH OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(QV_SHARED_PCH ON)
endif()

function(quorvel_precompile target)
  cmake_parse_arguments(ARG "" "DONOR" "HEADERS" ${ARGN})
  if(QV_SHARED_PCH)
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    if(NOT target STREQUAL ARG_DONOR)
      target_precompile_headers(${target} REUSE_FROM ${ARG_DONOR})
      return()
    endif()
  endif()
  target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
endfunction()

set(QV_LIBRARY_PCH <QString> <QByteArray> <QList> <memory> <vector> <functional>)
if(QV_SHARED_PCH)
  add_library(qv_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/SharedPch.cpp)
  target_compile_options(qv_pch PRIVATE ${QV_WARNINGS})
  target_link_libraries(qv_pch PRIVATE Qt6::Core)
  quorvel_precompile(qv_pch DONOR qv_pch HEADERS ${QV_LIBRARY_PCH})
endif()

# One static library per folder; sources are picked up from the folder itself.
function(quorvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB _cpp CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _cpp)
    # A folder that so far holds only headers.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_src})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${QUORVEL_UNITY_BUILD})
  target_compile_options(${name} PRIVATE ${QV_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  quorvel_precompile(${name} DONOR qv_pch HEADERS ${QV_LIBRARY_PCH})
endfunction()

# What most test sources include: parsing these once instead of in each of some seven hundred test
# sources takes a third off their compile time.
set(QV_TEST_PCH
    <gtest/gtest.h> <gmock/gmock.h> <QString> <QStringList> <QByteArray> <QObject> <QList> <QMap>
    <QHash> <QDir> <QFile> <QFileInfo> <QTemporaryDir> <QTimer> <QImage> <QColor> <QFont> <QPainter>
    <QWidget> <QApplication> <QEvent> <algorithm> <atomic> <chrono> <functional> <map> <memory>
    <mutex> <set> <string> <thread> <vector>)
# Flags for the tests' own sources only (CI compiles them at -O1: the code under test keeps its own).
set(QUORVEL_TEST_CXX_FLAGS "" CACHE STRING "Extra compile flags for the test sources")
separate_arguments(QV_TEST_FLAGS UNIX_COMMAND "${QUORVEL_TEST_CXX_FLAGS}")

# Test sources compile in batches too. GCC warns when a class uses a type from an unnamed namespace
# in any file but the one compiled, which a batch makes of every test fixture; that warning is
# about headers, so a batched test target turns it off.
function(quorvel_test_unity name)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${QUORVEL_UNITY_BUILD})
  if(QUORVEL_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# One GoogleTest executable per library; every *.cpp in the folder (and in the SUBDIRS named) is a
# test source.
function(quorvel_test name)
  if(QUORVEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
  set(_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(_sub ${ARG_SUBDIRS})
    list(APPEND _dirs ${CMAKE_CURRENT_SOURCE_DIR}/${_sub})
  endforeach()
  set(_src)
  set(_cpp)
  foreach(_dir ${_dirs})
    file(GLOB _s CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.h)
    file(GLOB _c CONFIGURE_DEPENDS ${_dir}/*.cpp)
    list(APPEND _src ${_s})
    list(APPEND _cpp ${_c})
  endforeach()
  if(NOT _cpp)
    return()
  endif()
  add_executable(${name} ${_src})
  quorvel_test_unity(${name})
  target_compile_options(${name} PRIVATE ${QV_WARNINGS} ${QV_TEST_FLAGS})
  target_link_libraries(${name} PRIVATE qv_testmain ${ARG_DEPS} GTest::gtest GTest::gmock)
  quorvel_precompile(${name} DONOR qv_testmain HEADERS ${QV_TEST_PCH})
  add_dependencies(${name} qv_data)
  quorvel_test_suites(${name})
endfunction()

# Each suite of a test executable is one ctest test. A process per case spent a sixth of a second
# starting up, a quarter of the whole test run on two cores; a suite's cases share their fixture's
# habits anyway. The suites are listed when ctest starts, from the built executable.
function(quorvel_test_suites target)
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${_include}" CONTENT "set(QV_SUITES_TARGET [==[${target}]==])
set(QV_SUITES_EXE [==[$<TARGET_FILE:${target}>]==])
set(QV_SUITES_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake]==])
set(QV_SUITES_DIR [==[${CMAKE_RUNTIME_OUTPUT_DIRECTORY}]==])
set(QV_SUITES_CMAKE [==[${CMAKE_COMMAND}]==])
set(QV_SUITES_TIMEOUT 900)
include([==[${CMAKE_SOURCE_DIR}/cmake/TestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()

# One benchmark executable per bench/ folder; run by hand, never by ctest.
function(quorvel_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_compile_options(${name} PRIVATE ${QV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Qt6::Gui)
endfunction()

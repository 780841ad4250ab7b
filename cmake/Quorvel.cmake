# Helpers shared by every folder of the tree.

set(QV_WARNINGS -Wall -Wextra)
# CI builds with warnings as errors, so that a new warning cannot land.
option(QUORVEL_WERROR "Treat warnings as errors" OFF)
if(QUORVEL_WERROR)
  list(APPEND QV_WARNINGS -Werror)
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
  target_compile_options(${name} PRIVATE ${QV_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE <QString> <QByteArray> <QList> <memory> <vector> <functional>)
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
  target_compile_options(${name} PRIVATE ${QV_WARNINGS})
  target_link_libraries(${name} PRIVATE qv_testmain ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <QString>)
  add_dependencies(${name} qv_data)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy" TIMEOUT 120)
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

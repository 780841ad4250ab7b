# The older catalogue: "Presets/" beside the executables.
add_executable(qv_make_presets OlderCatalogue.cpp)
target_compile_options(qv_make_presets PRIVATE ${QV_WARNINGS})
target_link_libraries(qv_make_presets PRIVATE qv_presets Qt6::Gui)
set(_older_out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Presets)
add_custom_command(
  OUTPUT ${_older_out}/Presets.dat
  COMMAND qv_make_presets ${CMAKE_CURRENT_SOURCE_DIR}/OlderCatalogue.txt ${_older_out}
  DEPENDS qv_make_presets ${CMAKE_CURRENT_SOURCE_DIR}/OlderCatalogue.txt
  COMMENT "Writing the older preset catalogue")
add_custom_target(qv_older_presets_data ALL DEPENDS ${_older_out}/Presets.dat)

# The presets library's tests read the built catalogue; tests are declared after this folder.
function(_qv_older_presets_for_tests)
  if(TARGET test_presets)
    add_dependencies(test_presets qv_older_presets_data)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _qv_older_presets_for_tests)

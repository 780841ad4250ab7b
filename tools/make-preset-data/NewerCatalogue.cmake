# The newer catalogue: Presets2/Presets.dat with its icon sheets, made from NewerCatalogue.txt.
add_executable(qv_make_presets2 ${CMAKE_CURRENT_LIST_DIR}/NewerCatalogue.cpp)
target_compile_options(qv_make_presets2 PRIVATE ${QV_WARNINGS})
target_link_libraries(qv_make_presets2 PRIVATE qv_presets)

set(_presets2_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Presets2)
add_custom_command(
  OUTPUT ${_presets2_dir}/Presets.dat
  BYPRODUCTS ${_presets2_dir}/GroupIcons1.png ${_presets2_dir}/DeviceIcons1.png
  COMMAND qv_make_presets2 ${CMAKE_CURRENT_LIST_DIR}/NewerCatalogue.txt ${_presets2_dir}
  DEPENDS qv_make_presets2 ${CMAKE_CURRENT_LIST_DIR}/NewerCatalogue.txt
  COMMENT "Writing the newer export catalogue"
  VERBATIM)
add_custom_target(qv_presets2_data ALL DEPENDS ${_presets2_dir}/Presets.dat)

# The presets tests read the shipped catalogue; they are declared after this folder.
function(_qv_presets2_test_needs_data)
  if(TARGET test_presets)
    add_dependencies(test_presets qv_presets2_data)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _qv_presets2_test_needs_data)

# Compiles the built-in default files into the program. The manifest lists, in table order,
# one file per line: "<engine directory>|<file name>|<source>", the source relative to the
# manifest's data/ folder, an absolute path of a file an installed package provides, or
# "@build/<path>" for a file the build makes in the generated/ folder of the calling directory.
function(hco_add_def_files target manifest)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")
  get_filename_component(manifest_dir "${manifest}" DIRECTORY)
  file(STRINGS "${manifest}" lines)
  set(sources "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#" OR line MATCHES "^[ \t]*$")
      continue()
    endif()
    string(REPLACE "|" ";" fields "${line}")
    list(GET fields 2 source)
    if(source MATCHES "^@build/(.*)$")
      list(APPEND sources "${CMAKE_CURRENT_BINARY_DIR}/generated/${CMAKE_MATCH_1}")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${manifest_dir}/data/${source}")
    endif()
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "Built-in file ${source} is missing (is its package installed? run scripts/setup)")
    endif()
    list(APPEND sources "${source}")
  endforeach()

  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/def_files_table.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${Python3_EXECUTABLE} "${PROJECT_SOURCE_DIR}/cmake/embed_files.py" "${manifest}" "${out}"
      "${CMAKE_CURRENT_BINARY_DIR}/generated"
    DEPENDS "${manifest}" "${PROJECT_SOURCE_DIR}/cmake/embed_files.py" ${sources}
    COMMENT "Embedding the built-in default files"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()

# The source-control revision id that goes into the full version text. It is refreshed on every
# build; the header only changes (and version.cpp only recompiles) when the id changes.
function(hco_add_version_info target)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/version_info.h")
  add_custom_target(${target}_version_info
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT=${out}
            -P "${PROJECT_SOURCE_DIR}/cmake/write_version_info.cmake"
    BYPRODUCTS "${out}"
    COMMENT "Checking the source revision"
    VERBATIM)
  add_dependencies(${target} ${target}_version_info)
endfunction()

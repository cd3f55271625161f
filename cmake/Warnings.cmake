# Our own code builds warning-free with -Wall -Wextra. Generated and third-party code gets
# its own, quieter flags where it is added.
function(hco_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()

# Applied to our own targets only, so that library headers stay out of the warning set.
function(tarrowin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wimplicit-fallthrough)
  if(TARROWIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

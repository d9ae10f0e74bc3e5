# ore_warnings(target): the project's warning set, errors in CI (ORE_WERROR).
function(ore_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ORE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

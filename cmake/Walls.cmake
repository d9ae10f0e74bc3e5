# ore_wall(target PUBLIC|PRIVATE folder...): the headers `target` offers. Code includes
# headers by their path from the top of the tree ("engine/core/Object.h"), so the top itself
# is never an include directory: each folder gets a directory of its own under the build tree
# that holds only a link to it, and a target sees a folder's headers only through its own
# walls and those of the targets it links. An include of a folder the target does not link
# fails to compile.
function(ore_wall target scope)
  foreach(folder ${ARGN})
    string(REPLACE "/" "_" name ${folder})
    set(wall ${CMAKE_BINARY_DIR}/walls/${name})
    if(NOT EXISTS ${wall}/${folder})
      get_filename_component(parent ${wall}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${wall}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${wall})
  endforeach()
endfunction()

# Include roots of the layers: each library exports a folder that holds its own headers and nothing else.
#
# Sources write `#include "engine/Sudoku.h"`, so a layer's include root must hold a folder named after the
# layer. Exporting the project folder itself (as the tree once did) made every header reachable from every
# layer, and a screen that included <SDL.h> or platform internals compiled without a word. The roots live in
# the build folder and hold symbolic links to the source folders, so an edited header is seen at once; the
# builds run on Linux (the Windows build is a cross-build), where links always work. Copying the headers at
# configure time was rejected: a copy goes stale until the next configure.

set(KELVORA_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include-roots)

# kelvora_include_root(<root> <layer> [FILES <header>...]): makes ${KELVORA_INCLUDE_ROOTS}/<root> with a link
# named <layer> to the source folder <layer>, or, with FILES, with a folder <layer> that links those headers
# alone. Sets <root>_INCLUDE_ROOT in the caller to the folder to export.
function(kelvora_include_root root layer)
  cmake_parse_arguments(arg "" "" "FILES" ${ARGN})
  set(dir ${KELVORA_INCLUDE_ROOTS}/${root})
  file(REMOVE_RECURSE ${dir})  # a header taken off the list must not linger
  if(arg_FILES)
    file(MAKE_DIRECTORY ${dir}/${layer})
    foreach(header IN LISTS arg_FILES)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer}/${header} ${dir}/${layer}/${header} SYMBOLIC)
    endforeach()
  else()
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${dir}/${layer} SYMBOLIC)
  endif()
  set(${root}_INCLUDE_ROOT ${dir} PARENT_SCOPE)
endfunction()

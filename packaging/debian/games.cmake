# Run by CPack in its staging folder: Debian keeps games' commands in /usr/games, so the package's go there.
# The launcher finds the game and its data relative to itself, and /usr/games lies as deep as /usr/bin, so it works
# unchanged; `cmake --install` keeps bin/, the place every other install expects.
file(GLOB staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*")
if(NOT staged)
  message(FATAL_ERROR "games.cmake: nothing staged in ${CPACK_TEMPORARY_DIRECTORY}/usr/bin")
endif()
file(MAKE_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}/usr/games")
foreach(command ${staged})
  get_filename_component(name "${command}" NAME)
  file(RENAME "${command}" "${CPACK_TEMPORARY_DIRECTORY}/usr/games/${name}")
endforeach()
file(REMOVE_RECURSE "${CPACK_TEMPORARY_DIRECTORY}/usr/bin")

# Run by CPack in its staging folder, after the game's install and before the package is made: Debian's own touches.
set(usr "${CPACK_TEMPORARY_DIRECTORY}/usr")
if(NOT EXISTS "${usr}/libexec/kelvora/kelvora")
  message(FATAL_ERROR "Stage.cmake: the game is not staged in ${usr}")
endif()

# Debian keeps games' commands in /usr/games. The launcher finds the game and its data relative to itself, and
# /usr/games lies as deep as /usr/bin, so it works unchanged; `cmake --install` keeps bin/, where other installs look.
if(CPACK_KELVORA_BINDIR STREQUAL "bin")
  file(MAKE_DIRECTORY "${usr}/games")
  foreach(name kelvora kelvora-sudoku)
    file(RENAME "${usr}/bin/${name}" "${usr}/games/${name}")
  endforeach()
  file(GLOB left "${usr}/bin/*")
  if(left)
    message(FATAL_ERROR "Stage.cmake: unexpected commands in /usr/bin: ${left}")
  endif()
  file(REMOVE_RECURSE "${usr}/bin")
endif()

# The copyright file and the changelog that every Debian package carries; a plain install has no use for them.
file(COPY ${CPACK_KELVORA_DEBIAN_DOCS} DESTINATION "${usr}/share/doc/kelvora"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Folders are made with the packager's umask; an installed package needs them open to every user.
file(CHMOD_RECURSE "${usr}" DIRECTORY_PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The Debian package: `cpack -G DEB` in the build folder makes kelvora_<version>_amd64.deb from the game's install.
# The game's own install rules make it (component "game", which gets the manual pages from here too); Stage.cmake then
# moves the commands to /usr/games and adds the files that Debian asks of every package.

set(KELVORA_MAINTAINER "Kelvora 开发组 <kelvora@example.org>" CACHE STRING "The Debian package's maintainer, as Name <address>")
if(NOT KELVORA_MAINTAINER MATCHES "^[^<>\n]+ <[^<>@ \n]+@[^<> \n]+>$")
  message(FATAL_ERROR "KELVORA_MAINTAINER must read \"Name <address>\", not \"${KELVORA_MAINTAINER}\"")
endif()

# Debian wants a copyright file and a changelog, compressed without a time stamp, in the package's doc folder.
set(out ${CMAKE_CURRENT_BINARY_DIR}/packaging/debian)
file(READ ${PROJECT_SOURCE_DIR}/Source/OFL.txt font_licence)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${out}/copyright @ONLY)
file(APPEND ${out}/copyright "${font_licence}")
# The Song and Kai stand-ins (cmake/StandInFonts.cmake) come with the Arphic Public License, as their upstream does.
execute_process(COMMAND gzip -dc ${KELVORA_ARPHIC_LICENCE} OUTPUT_VARIABLE arphic_licence COMMAND_ERROR_IS_FATAL ANY)
file(READ ${CMAKE_CURRENT_LIST_DIR}/copyright-arphic.in arphic_notice)
file(APPEND ${out}/copyright "\n${arphic_notice}\n${arphic_licence}")
# The date follows SOURCE_DATE_EPOCH when it is set, so that a package can be made again byte for byte.
string(TIMESTAMP KELVORA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${out}/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${out}/changelog OUTPUT_FILE ${out}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_KELVORA_DEBIAN_DOCS ${out}/copyright ${out}/changelog.gz)

# The commands' manual pages, compressed the same way; they belong to any install of the game.
foreach(page kelvora.6 kelvora-sudoku.6)
  execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/${page} OUTPUT_FILE ${out}/${page}.gz COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${out}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
endforeach()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/kelvora.6 ${CMAKE_CURRENT_LIST_DIR}/kelvora-sudoku.6 ${PROJECT_SOURCE_DIR}/Source/OFL.txt
             ${CMAKE_CURRENT_LIST_DIR}/copyright-arphic.in)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KELVORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sudoku game with a Chinese interface")
set(CPACK_PACKAGE_DESCRIPTION [=[
Kelvora is a single-player Sudoku game with a Chinese interface. Enter a
puzzle by dragging digit tiles onto the board or typing digits, and the
computer solves it and tells how long it took. Or play the puzzles that it
generates: every correct answer leaves one clue fewer in those that follow.
.
The kelvora-sudoku command solves and generates puzzles on the command line
with the game's engine.]=])
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};game;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/Stage.cmake)
set(CPACK_KELVORA_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KELVORA_SITE_URL}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from dpkg-shlibdeps. The fonts and xdg-open are wanted but not needed: without AR PL UMing and
# UKai the game draws "宋体" and "楷体" texts in the subsets that it ships, and without xdg-open the about screen's
# addresses stay closed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming, fonts-arphic-ukai, xdg-utils")
include(CPack)

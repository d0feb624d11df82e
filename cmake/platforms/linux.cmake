# Linux: the kit over the system's SDL2 family and fontconfig, a desktop install, and the Debian package.
#
# Every platform file defines the same five hooks, which the layers call where the target they add to exists
# (see "The target system" in the top-level CMakeLists.txt). A platform's other files are named *_linux,
# *_windows, *_posix... beside the shared ones, and only this file names them.

# The Song and Kai stand-ins, beside Source/ in the data folder, where the launcher starts the game.
set(KELVORA_FONTS_INSTALL_DIR @CMAKE_INSTALL_DATADIR@/kelvora/fonts)  # filled in once GNUInstallDirs is read

# The kit's per-platform sources and the libraries it draws with; sets KELVORA_KIT_LIBRARIES for the kit's
# internal target, which the tests and benchmarks link. Called in platform/.
function(kelvora_platform_kit)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf fontconfig zlib)
  target_sources(kelvora_platform PRIVATE CodePage_posix.cpp Display_native.cpp DisplayScale_linux.cpp
                 ErrorBox_linux.cpp Fonts_linux.cpp)
  # libpng directly, when it is there: the start-up check decodes the pictures with it without libpng's messages.
  pkg_check_modules(PNG IMPORTED_TARGET libpng)
  if(PNG_FOUND)
    target_link_libraries(kelvora_platform PRIVATE PkgConfig::PNG)
    target_compile_definitions(kelvora_platform PRIVATE KELVORA_HAVE_LIBPNG)
  endif()
  set(KELVORA_KIT_LIBRARIES PkgConfig::SDL2 PARENT_SCOPE)
endfunction()

# How the game is installed on a Linux desktop (component "game": `cmake --install <build> --component game`
# installs the game alone). Called in shell/, once the game's target exists.
function(kelvora_platform_shell)
  # The game itself is no command to type (it must start in its data folder), so it goes to
  # libexec, and bin gets a launcher that changes to the data folder first.
  set(KELVORA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kelvora)
  set(KELVORA_GAME_DIR ${CMAKE_INSTALL_LIBEXECDIR}/kelvora)
  install(TARGETS kelvora RUNTIME DESTINATION ${KELVORA_GAME_DIR} COMPONENT game)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/Source DESTINATION ${KELVORA_DATA_DIR} COMPONENT game)

  # The launcher finds both folders relative to itself, so an installed tree can be moved as a whole.
  file(RELATIVE_PATH KELVORA_GAME_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/kelvora/kelvora)
  file(RELATIVE_PATH KELVORA_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/kelvora)
  configure_file(kelvora.sh.in ${CMAKE_CURRENT_BINARY_DIR}/kelvora.sh @ONLY)
  install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/kelvora.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME kelvora
          COMPONENT game)

  configure_file(kelvora.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/kelvora.desktop @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kelvora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT game)
  install(FILES icon/kelvora.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps COMPONENT game)
  foreach(size 16 24 48 64 128 256)
    install(FILES icon/kelvora-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME kelvora.png COMPONENT game)
  endforeach()

  # The AppStream record that software centres read; the configured texts are escaped for XML.
  foreach(setting KELVORA_CREDIT_NAMES KELVORA_SITE_URL KELVORA_CODE_URL)
    string(REPLACE "&" "&amp;" ${setting}_XML "${${setting}}")
    string(REPLACE "<" "&lt;" ${setting}_XML "${${setting}_XML}")
    string(REPLACE ">" "&gt;" ${setting}_XML "${${setting}_XML}")
  endforeach()
  # The release date is SOURCE_DATE_EPOCH's (the top-level CMakeLists.txt sets it), so that a package can be made again.
  string(TIMESTAMP KELVORA_RELEASE_DATE "%Y-%m-%d" UTC)
  set(KELVORA_APP_ID org.example.kelvora)
  configure_file(kelvora.metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/${KELVORA_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${KELVORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
          COMPONENT game)
endfunction()

# The packages made from the install: the Debian package (cpack). Called in the top folder, after the layers.
macro(kelvora_platform_packages)
  include(${PROJECT_SOURCE_DIR}/packaging/debian/Package.cmake)
endmacro()

# What every program carries beyond its code: nothing on Linux. Called where a program other than the game is made.
function(kelvora_platform_program target description)
endfunction()

# The tests that differ: child processes through POSIX calls, the installed Linux tree, the package's checks.
# Called in tests/, after the shared test folders.
function(kelvora_platform_tests)
  target_sources(kelvora_shell_tests PRIVATE shell/Child_posix.cpp shell/InstallTest.cpp)
  add_subdirectory(package)
endfunction()

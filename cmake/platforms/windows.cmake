# Windows (cross-built with MinGW-w64): the kit over static SDL2 libraries, a portable folder for the zip and the
# installer. The hooks are those of every platform file (see "The target system" in the top-level CMakeLists.txt).

# No link time in the programs' PE headers (the linker stamps one by default): the same source gives the same bytes.
add_link_options(-Wl,--no-insert-timestamp)

# Each program's version record, and the game's icon and manifest: kelvora_windows_resources().
include(${PROJECT_SOURCE_DIR}/packaging/windows/Resources.cmake)

# Both programs lie side by side with Source/, in the folder that the zip and the installer make.
set(CMAKE_INSTALL_BINDIR . CACHE PATH "Where the programs are installed")
# The Song and Kai stand-ins, beside Source/ in that folder.
set(KELVORA_FONTS_INSTALL_DIR fonts)

# The static MinGW-w64 builds of SDL2, SDL2_image, SDL2_ttf, FreeType and HarfBuzz (packaging/windows/libraries.sh)
# as one target, kelvora_sdl, with everything that a static link needs. Called in platform/.
function(kelvora_platform_kit)
  # FreeType's static link asks for zlib, which Debian's libz-mingw-w64-dev provides with its own pkg-config file.
  set(ENV{PKG_CONFIG_LIBDIR} "${KELVORA_MINGW_PREFIX}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
  pkg_check_modules(SDL2 REQUIRED sdl2 SDL2_image SDL2_ttf freetype2)

  # sdl2.pc renames main() to SDL_main and links SDL2main, which supplies WinMain. The game keeps its own main():
  # SDL_MAIN_HANDLED, and the window code calls SDL_SetMainReady. GUI or console is each program's own choice.
  set(kelvora_sdl_cflags ${SDL2_STATIC_CFLAGS})
  list(FILTER kelvora_sdl_cflags EXCLUDE REGEX "^-Dmain=SDL_main$")
  set(kelvora_sdl_ldflags ${SDL2_STATIC_LDFLAGS})
  list(FILTER kelvora_sdl_ldflags EXCLUDE REGEX "^(-lSDL2main|-mwindows|-lmingw32)$")

  add_library(kelvora_sdl INTERFACE)
  target_compile_options(kelvora_sdl INTERFACE ${kelvora_sdl_cflags})
  target_compile_definitions(kelvora_sdl INTERFACE SDL_MAIN_HANDLED)
  target_link_libraries(kelvora_sdl INTERFACE ${kelvora_sdl_ldflags})

  target_sources(kelvora_platform PRIVATE CodePage_windows.cpp Display_native.cpp DisplayScale_windows.cpp
                 ErrorBox_windows.cpp FontFolders.cpp Fonts_windows.cpp WideText_windows.cpp)
  set(KELVORA_KIT_LIBRARIES kelvora_sdl PARENT_SCOPE)
endfunction()

# The game as a Windows program: a windowed executable with its icon and version record, installed as the
# portable folder that the zip and the installer ship (kelvora.exe and Source/ side by side). Called in shell/.
function(kelvora_platform_shell)
  kelvora_windows_resources(kelvora "Kelvora" ICON ${CMAKE_CURRENT_SOURCE_DIR}/icon/kelvora.ico
                            MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/kelvora.manifest.in)
  # No console window: the game is started from Explorer. Start-up failures show a message box there.
  set_target_properties(kelvora PROPERTIES WIN32_EXECUTABLE TRUE)

  # The game starts in its own folder (Explorer and the shortcuts set it as the working folder), where Source/ lies.
  install(TARGETS kelvora RUNTIME DESTINATION . COMPONENT game)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/Source DESTINATION . COMPONENT game)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt DESTINATION . COMPONENT game)
endfunction()

# The zip and the installer are made by packaging/windows/build.sh from the install, outside CMake.
macro(kelvora_platform_packages)
endmacro()

# Every program carries a version record. Called where a program other than the game is made (tools/).
function(kelvora_platform_program target description)
  kelvora_windows_resources(${target} "${description}")
endfunction()

# Child processes through the Windows API; fonts named as Windows' own; a probe that reports the window from inside
# a Wine desktop for e2e.window_fit. The installer has its own checks (packaging/windows/test.sh).
function(kelvora_platform_tests)
  target_sources(kelvora_shell_tests PRIVATE shell/Child_windows.cpp)
  target_sources(platform_test PRIVATE platform/WindowsFontsTest.cpp)
  add_executable(window_probe e2e/window_probe_windows.cpp)
  target_link_libraries(window_probe PRIVATE shell32)
endfunction()

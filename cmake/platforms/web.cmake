# The browser (Debian's emscripten, packaging/web/build.sh): the game as a web page over static WebAssembly builds of
# the SDL2 family; the engine's tests and kelvora-sudoku run under node. The hooks are those of every platform file
# (see "The target system" in the top-level CMakeLists.txt).

# The programs that run under node rather than in the page (the engine's tests, kelvora-sudoku) read and write the
# real file system, and end with their own exit status.
set(KELVORA_CONSOLE_LINK_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
# emcc's node cannot load the program's .wasm while its own fetch() is on.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch CACHE STRING
    "How the web build's programs run outside the browser" FORCE)
# The page ships the game alone; the tool is built to be measured under node against the native one.
set(KELVORA_SHIP_TOOL OFF)
# Under node the engine's tests run; the kit's, the screens' and the shell's need a display and run in the native
# builds, and the page itself is played in a browser (tests/web/, packaging/web/test.sh). Node's runtime for this
# build starts no child process, so the tool's own tests run in the native builds too.
set(KELVORA_TEST_AREAS engine)
set(KELVORA_CHILD_PROCESSES OFF)
set(gtest_disable_pthreads ON CACHE BOOL "The page's build has no threads" FORCE)
# The stand-in fonts are packed into the page's files (kelvora_platform_packages() below), not installed beside it.
unset(KELVORA_FONTS_INSTALL_DIR)

# The static WebAssembly builds of SDL2, SDL2_image, SDL2_ttf, FreeType, HarfBuzz and zlib (packaging/web/libraries.sh)
# as one target, kelvora_sdl, with everything that a static link needs. Called in platform/.
function(kelvora_platform_kit)
  if(NOT KELVORA_WEB_PREFIX AND DEFINED ENV{KELVORA_WEB_PREFIX})
    set(KELVORA_WEB_PREFIX $ENV{KELVORA_WEB_PREFIX})
  endif()
  if(NOT KELVORA_WEB_PREFIX)
    message(FATAL_ERROR "KELVORA_WEB_PREFIX must name the libraries that packaging/web/libraries.sh built")
  endif()
  # pkg-config sees only these libraries, never the build machine's nor emscripten's own ports.
  set(ENV{PKG_CONFIG_LIBDIR} "${KELVORA_WEB_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  pkg_check_modules(SDL2 REQUIRED sdl2 SDL2_image SDL2_ttf freetype2 zlib)

  add_library(kelvora_sdl INTERFACE)
  target_compile_options(kelvora_sdl INTERFACE ${SDL2_STATIC_CFLAGS})
  target_link_libraries(kelvora_sdl INTERFACE ${SDL2_STATIC_LDFLAGS})

  target_sources(kelvora_platform PRIVATE CodePage_posix.cpp Display_web.cpp DisplayScale_web.cpp ErrorBox_web.cpp
                 FontFolders.cpp Fonts_web.cpp)
  set(KELVORA_KIT_LIBRARIES kelvora_sdl PARENT_SCOPE)
endfunction()

# The game as a web page: kelvora.js and kelvora.wasm with their files packed in kelvora.data, the page index.html,
# its icon and the fonts' licences, installed as the folder that any static web server can serve. Called in shell/.
function(kelvora_platform_shell)
  set_target_properties(kelvora PROPERTIES SUFFIX .js)
  target_link_options(kelvora PRIVATE
    # The game's loops stay as they are: the frame wait hands the browser its turn (platform/Display_web.cpp).
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sINITIAL_MEMORY=64MB -sALLOW_MEMORY_GROWTH=1
    # "退出游戏" ends the program: the page hears of it (Module.onExit) and shows that the game has ended.
    -sEXIT_RUNTIME=1
    -sENVIRONMENT=web
    # The working folder is the root, with Source/ below it; the stand-in fonts are packed beside it (below).
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Source@/Source"
  )

  install(FILES $<TARGET_FILE:kelvora> ${PROJECT_BINARY_DIR}/kelvora.wasm ${PROJECT_BINARY_DIR}/kelvora.data
          ${PROJECT_SOURCE_DIR}/packaging/web/index.html DESTINATION . COMPONENT game)
  install(FILES icon/kelvora-256.png DESTINATION . RENAME kelvora.png COMPONENT game)
  install(FILES ${PROJECT_SOURCE_DIR}/Source/OFL.txt DESTINATION licences RENAME qel.ttf-OFL.txt COMPONENT game)
endfunction()

# The page's packed files take the Song and Kai stand-ins too, in /fonts below the working folder, where the game
# looks for them; they exist only once the layers are read (cmake/StandInFonts.cmake), hence here. The zip is made by
# packaging/web/build.sh from the install. Called in the top folder, after the layers.
function(kelvora_platform_packages)
  add_dependencies(kelvora kelvora_fonts)
  foreach(face uming ukai)
    target_link_options(kelvora PRIVATE
                        "SHELL:--preload-file ${KELVORA_FONTS_DIR}/${face}-subset.ttf@/fonts/${face}-subset.ttf")
    set_property(TARGET kelvora APPEND PROPERTY LINK_DEPENDS ${KELVORA_FONTS_DIR}/${face}-subset.ttf)
  endforeach()
  install(FILES ${KELVORA_FONTS_DIR}/ARPHICPL.TXT DESTINATION licences COMPONENT game)
endfunction()

# What every program carries beyond its code: nothing in the page's build (the tool runs under node, unshipped).
# Called where a program other than the game is made.
function(kelvora_platform_program target description)
endfunction()

# Nothing differs beyond the test folders chosen above. Called in tests/.
function(kelvora_platform_tests)
endfunction()

# The static WebAssembly builds of SDL2, SDL2_image, SDL2_ttf, FreeType, HarfBuzz and zlib (packaging/web/libraries.sh)
# as one target, kelvora_sdl, with everything that a static link needs.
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

# The page runs without threads: HarfBuzz's file asks for -pthread all the same, which would make the page need
# cross-origin isolation headers that a plain static server does not send.
set(kelvora_sdl_ldflags ${SDL2_STATIC_LDFLAGS})
list(FILTER kelvora_sdl_ldflags EXCLUDE REGEX "^-pthread$")

add_library(kelvora_sdl INTERFACE)
target_compile_options(kelvora_sdl INTERFACE ${SDL2_STATIC_CFLAGS})
target_link_libraries(kelvora_sdl INTERFACE ${kelvora_sdl_ldflags})

# The static MinGW-w64 builds of SDL2, SDL2_image, SDL2_ttf, FreeType and HarfBuzz (packaging/windows/libraries.sh)
# as one target, kelvora_sdl, with everything that a static link needs.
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

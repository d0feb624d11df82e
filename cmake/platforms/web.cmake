# The web build (Debian's emscripten, packaging/web/build.sh): the page itself is shell/WebPage.cmake; here are the
# choices for the whole build.
#
# The programs that run under node rather than in the page (the engine's tests, kelvora-sudoku) read and write the
# real file system, and end with their own exit status.
set(KELVORA_NODE_LINK_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
# emcc's node cannot load the program's .wasm while its own fetch() is on.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch CACHE STRING
    "How the web build's programs run outside the browser" FORCE)

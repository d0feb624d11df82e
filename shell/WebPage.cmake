# The game as a web page: kelvora.js and kelvora.wasm with their files packed in kelvora.data, the page index.html,
# its icon and the fonts' licences, installed as the folder that any static web server can serve.
set(KELVORA_WEB_DIR ${PROJECT_SOURCE_DIR}/packaging/web)
set_target_properties(kelvora PROPERTIES SUFFIX .js)
target_link_options(kelvora PRIVATE
  # The game's loops stay as they are: the frame wait hands the browser its turn (platform/Display_web.cpp).
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sINITIAL_MEMORY=64MB -sALLOW_MEMORY_GROWTH=1
  # "退出游戏" ends the program: the page hears of it (Module.onExit) and shows that the game has ended.
  -sEXIT_RUNTIME=1
  -sENVIRONMENT=web
  # The working folder is the root, with Source/ below it; cmake/StandInFonts.cmake packs fonts/ beside it.
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Source@/Source"
)

install(FILES $<TARGET_FILE:kelvora> ${PROJECT_BINARY_DIR}/kelvora.wasm ${PROJECT_BINARY_DIR}/kelvora.data
        ${KELVORA_WEB_DIR}/index.html DESTINATION . COMPONENT game)
install(FILES icon/kelvora-256.png DESTINATION . RENAME kelvora.png COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/Source/OFL.txt DESTINATION licences RENAME qel.ttf-OFL.txt COMPONENT game)

# The game as a web page: kelvora.js and kelvora.wasm with their files packed in kelvora.data, the page index.html,
# its icon and the fonts' licences, installed as the folder that any static web server can serve.
set(KELVORA_WEB_DIR ${PROJECT_SOURCE_DIR}/packaging/web)
# "宋体" and "楷体": the stand-in subsets of AR PL UMing and UKai (cmake/StandInFonts.cmake), in /fonts of the page's
# files, below the working folder as beside Source/ on Linux.
add_dependencies(kelvora kelvora_fonts)

set_target_properties(kelvora PROPERTIES SUFFIX .js)
target_link_options(kelvora PRIVATE
  # The game's loops stay as they are: the frame wait hands the browser its turn (platform/Display_web.cpp).
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sINITIAL_MEMORY=64MB -sALLOW_MEMORY_GROWTH=1
  # "退出游戏" ends the program: the page hears of it (Module.onExit) and shows that the game has ended.
  -sEXIT_RUNTIME=1
  -sENVIRONMENT=web
  # The working folder is the root: Source/ and the fonts lie where the game looks for them.
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Source@/Source"
  "SHELL:--preload-file ${KELVORA_FONTS_DIR}/uming-subset.ttf@/fonts/uming-subset.ttf"
  "SHELL:--preload-file ${KELVORA_FONTS_DIR}/ukai-subset.ttf@/fonts/ukai-subset.ttf"
)
set_property(TARGET kelvora APPEND PROPERTY LINK_DEPENDS ${KELVORA_FONTS_DIR}/uming-subset.ttf
             ${KELVORA_FONTS_DIR}/ukai-subset.ttf)

install(FILES $<TARGET_FILE:kelvora> ${PROJECT_BINARY_DIR}/kelvora.wasm ${PROJECT_BINARY_DIR}/kelvora.data
        ${KELVORA_WEB_DIR}/index.html DESTINATION . COMPONENT game)
install(FILES icon/kelvora-256.png DESTINATION . RENAME kelvora.png COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/Source/OFL.txt DESTINATION licences RENAME qel.ttf-OFL.txt COMPONENT game)
install(FILES ${KELVORA_FONTS_DIR}/ARPHICPL.TXT DESTINATION licences COMPONENT game)

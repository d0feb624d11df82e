# The game as a web page: kelvora.js and kelvora.wasm with their files packed in kelvora.data, the page index.html,
# its icon and the fonts' licences, installed as the folder that any static web server can serve.
set(KELVORA_WEB_DIR ${PROJECT_SOURCE_DIR}/packaging/web)
set(web_fonts ${CMAKE_CURRENT_BINARY_DIR}/web-fonts)

# "宋体" and "楷体": AR PL UMing and UKai cut down to the characters that the game draws in them (ASCII for the
# addresses, the about page's lines, and the few characters by which the kit knows a face for a Chinese one). The
# whole files are 38 MB.
set(KELVORA_ARPHIC_DIR /usr/share/fonts/truetype/arphic CACHE PATH "Where AR PL UMing and UKai are installed")
set(KELVORA_FONTTOOLS_PYTHON /usr/bin/python3 CACHE FILEPATH "Python 3 with fontTools, to cut the fonts down")
set(web_font_text "本游戏由开发图形界面版获取更多信息请访问：中数独游")
foreach(face uming ukai)
  add_custom_command(
    OUTPUT ${web_fonts}/${face}.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${web_fonts}
    COMMAND ${KELVORA_FONTTOOLS_PYTHON} -m fontTools.subset ${KELVORA_ARPHIC_DIR}/${face}.ttc --font-number=0
            --unicodes=20-7E --text=${web_font_text} --output-file=${web_fonts}/${face}.ttf
    DEPENDS ${KELVORA_ARPHIC_DIR}/${face}.ttc
    COMMENT "Cutting ${face}.ttc down to the game's characters"
    VERBATIM)
endforeach()
add_custom_target(kelvora_web_fonts DEPENDS ${web_fonts}/uming.ttf ${web_fonts}/ukai.ttf)
add_dependencies(kelvora kelvora_web_fonts)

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
  "SHELL:--preload-file ${web_fonts}@/fonts"
)
set_property(TARGET kelvora APPEND PROPERTY LINK_DEPENDS ${web_fonts}/uming.ttf ${web_fonts}/ukai.ttf)

install(FILES $<TARGET_FILE:kelvora> ${PROJECT_BINARY_DIR}/kelvora.wasm ${PROJECT_BINARY_DIR}/kelvora.data
        ${KELVORA_WEB_DIR}/index.html DESTINATION . COMPONENT game)
install(FILES icon/kelvora-256.png DESTINATION . RENAME kelvora.png COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/Source/OFL.txt DESTINATION licences RENAME qel.ttf-OFL.txt COMPONENT game)
foreach(face uming ukai)
  install(FILES /usr/share/doc/fonts-arphic-${face}/copyright DESTINATION licences RENAME ${face}-copyright.txt
          COMPONENT game)
endforeach()

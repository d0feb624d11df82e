# The fonts that stand in for "宋体" and "楷体" where the system has no Song or Kai face: subsets of AR PL UMing and
# UKai holding the characters that the game draws in those faces, made by tools/make_stand_in_fonts.py into fonts/ of
# the build folder (beside the program, where the game looks) and installed with the game beside Source/.
set(KELVORA_UMING_FILE /usr/share/fonts/truetype/arphic/uming.ttc CACHE FILEPATH "AR PL UMing (fonts-arphic-uming)")
set(KELVORA_UKAI_FILE /usr/share/fonts/truetype/arphic/ukai.ttc CACHE FILEPATH "AR PL UKai (fonts-arphic-ukai)")
set(KELVORA_ARPHIC_LICENCE /usr/share/doc/fonts-arphic-uming/license/english/ARPHICPL.TXT.gz
    CACHE FILEPATH "The Arphic Public License that comes with AR PL UMing")
set(KELVORA_FONTTOOLS_PYTHON /usr/bin/python3 CACHE FILEPATH "Python 3 with fontTools (python3-fonttools)")
foreach(file KELVORA_UMING_FILE KELVORA_UKAI_FILE KELVORA_ARPHIC_LICENCE)
  if(NOT EXISTS "${${file}}")
    message(FATAL_ERROR "${${file}} is missing: install fonts-arphic-uming and fonts-arphic-ukai (./setup.sh does)")
  endif()
endforeach()
execute_process(COMMAND ${KELVORA_FONTTOOLS_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE fonttools_missing
                OUTPUT_QUIET ERROR_QUIET)
if(fonttools_missing)
  message(FATAL_ERROR "${KELVORA_FONTTOOLS_PYTHON} has no fontTools: install python3-fonttools (./setup.sh does)")
endif()

# The texts: the string literals of SongKaiTexts.h, and the configured addresses that it names, written here only
# when they change so that a new address makes the fonts again.
set(KELVORA_FONTS_DIR ${PROJECT_BINARY_DIR}/fonts)
set(configured_texts ${PROJECT_BINARY_DIR}/generated/ConfiguredSongKaiTexts.h)
file(CONFIGURE OUTPUT ${configured_texts} CONTENT "\"@KELVORA_SITE_URL@\"\n\"@KELVORA_CODE_URL@\"\n" @ONLY)
# The day named in the fonts (SOURCE_DATE_EPOCH, set in the top-level CMakeLists.txt), written the same way.
set(source_date ${PROJECT_BINARY_DIR}/generated/source-date-epoch)
file(CONFIGURE OUTPUT ${source_date} CONTENT "${KELVORA_SOURCE_DATE_EPOCH}\n")
set(stand_in_fonts ${KELVORA_FONTS_DIR}/uming-subset.ttf ${KELVORA_FONTS_DIR}/ukai-subset.ttf
    ${KELVORA_FONTS_DIR}/ARPHICPL.TXT)
add_custom_command(
  OUTPUT ${stand_in_fonts}
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KELVORA_SOURCE_DATE_EPOCH} ${KELVORA_FONTTOOLS_PYTHON} -B ${PROJECT_SOURCE_DIR}/tools/make_stand_in_fonts.py --out ${KELVORA_FONTS_DIR}
          --song ${KELVORA_UMING_FILE} --kai ${KELVORA_UKAI_FILE} --licence ${KELVORA_ARPHIC_LICENCE}
          --texts-from ${PROJECT_SOURCE_DIR}/screens/SongKaiTexts.h --texts-from ${configured_texts}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_stand_in_fonts.py ${PROJECT_SOURCE_DIR}/screens/SongKaiTexts.h
          ${configured_texts} ${source_date} ${KELVORA_UMING_FILE} ${KELVORA_UKAI_FILE} ${KELVORA_ARPHIC_LICENCE}
  COMMENT "Making the Song and Kai stand-in fonts in ${KELVORA_FONTS_DIR}"
  VERBATIM)
add_custom_target(kelvora_fonts ALL DEPENDS ${stand_in_fonts})

# Beside Source/, in the folder that the platform file names (KELVORA_FONTS_INSTALL_DIR); a platform that names none
# packs them into the program's own files.
if(DEFINED KELVORA_FONTS_INSTALL_DIR)
  string(CONFIGURE "${KELVORA_FONTS_INSTALL_DIR}" stand_in_fonts_destination @ONLY)
  install(FILES ${stand_in_fonts} DESTINATION ${stand_in_fonts_destination} COMPONENT game)
endif()

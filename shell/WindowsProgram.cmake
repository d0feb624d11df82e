# The game as a Windows program: a windowed executable with its icon and version record, installed as the
# portable folder that the zip and the installer ship (kelvora.exe and Source/ side by side).
kelvora_windows_resources(kelvora "Kelvora" ICON ${CMAKE_CURRENT_SOURCE_DIR}/icon/kelvora.ico
                          MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/kelvora.manifest.in)
# No console window: the game is started from Explorer. Start-up failures show a message box there.
set_target_properties(kelvora PROPERTIES WIN32_EXECUTABLE TRUE)

# The game starts in its own folder (Explorer and the shortcuts set it as the working folder), where Source/ lies.
install(TARGETS kelvora RUNTIME DESTINATION . COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Source DESTINATION . COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt DESTINATION . COMPONENT game)

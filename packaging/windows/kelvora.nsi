; The Windows installer: the portable folder into Program Files (or /D=), Start-menu and optional desktop
; shortcuts, and an uninstaller that removes exactly what was installed.
; makensis -DVERSION=x.y.z.w -DICON=<.ico> -DFILES=<files.nsh> -DOUTFILE=<setup.exe> kelvora.nsi
Unicode true
; Wine on the build machine runs only 64-bit programs, and the game is one: a 64-bit installer as well.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

Name "Kelvora"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kelvora"
BrandingText "Kelvora ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductName" "Kelvora"
VIAddVersionKey /LANG=2052 "FileDescription" "Kelvora Setup"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvora"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\kelvora.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Kelvora" SecGame
  SectionIn RO
  !define INSTALL_FILES
  !include "${FILES}"
  !undef INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; A shortcut's working folder is the output path when it is made: the game finds Source\ there.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Kelvora"
  CreateShortCut "$SMPROGRAMS\Kelvora\Kelvora.lnk" "$INSTDIR\kelvora.exe" "" "$INSTDIR\kelvora.exe" 0
  CreateShortCut "$SMPROGRAMS\Kelvora\卸载 Kelvora.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kelvora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kelvora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Not chosen unless the player ticks it (and so never in a silent install).
Section /o "桌面快捷方式 (Desktop shortcut)" SecDesktop
  SetOutPath "$INSTDIR"
  CreateShortCut "$DESKTOP\Kelvora.lnk" "$INSTDIR\kelvora.exe" "" "$INSTDIR\kelvora.exe" 0
SectionEnd

; Only the files the installer put there: a folder chosen by the player may hold other things, which stay.
Section "Uninstall"
  Delete "$DESKTOP\Kelvora.lnk"
  Delete "$SMPROGRAMS\Kelvora\Kelvora.lnk"
  Delete "$SMPROGRAMS\Kelvora\卸载 Kelvora.lnk"
  RMDir "$SMPROGRAMS\Kelvora"
  !define UNINSTALL_FILES
  !include "${FILES}"
  !undef UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

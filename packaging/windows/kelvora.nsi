; The Windows installer: the portable folder into Program Files (or /D=), Start-menu and optional desktop
; shortcuts, and an uninstaller that removes exactly what was installed. A second install is an upgrade: it goes
; into the earlier install's folder, and an earlier install anywhere else is uninstalled first.
; makensis -DVERSION=x.y.z.w -DICON=<.ico> -DFILES=<files.nsh> -DOUTFILE=<setup.exe> -DPUBLISHER=<text>
;          -DURL=<address> kelvora.nsi
Unicode true
; Wine on the build machine runs only 64-bit programs, and the game is one: a 64-bit installer as well.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvora"
; What the uninstall entry does not hold: the folders that the install created above its own (see CreatedFolders).
!define KELVORA_KEY "Software\Kelvora"

Name "Kelvora"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kelvora"
; An earlier install's folder is offered first, so installing again upgrades it in place. The installer is a 64-bit
; program, so it reads the same registry view that it writes.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Kelvora ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductName" "Kelvora"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "FileDescription" "Kelvora Setup"
VIAddVersionKey /LANG=2052 "LegalCopyright" "© ${PUBLISHER}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"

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

Var Earlier         ; the folder of an earlier install, or empty
Var EarlierCreated  ; the topmost folder that the earlier install created, or empty

; Windows keeps a running program's file locked: it cannot be replaced or removed. Until the game (or the command-
; line tool) in FOLDER is closed, ask the player to close it; a silent run, or a player who gives up, ends here
; with exit code 2, before anything was changed.
!macro WaitUntilClosed FOLDER
  ${Do}
    StrCpy $R9 ""
    ${If} ${FileExists} "${FOLDER}\kelvora.exe"
      ClearErrors
      FileOpen $R8 "${FOLDER}\kelvora.exe" a
      ${If} ${Errors}
        StrCpy $R9 "kelvora.exe"
      ${Else}
        FileClose $R8
      ${EndIf}
    ${EndIf}
    ${If} $R9 == ""
    ${AndIf} ${FileExists} "${FOLDER}\kelvora-sudoku.exe"
      ClearErrors
      FileOpen $R8 "${FOLDER}\kelvora-sudoku.exe" a
      ${If} ${Errors}
        StrCpy $R9 "kelvora-sudoku.exe"
      ${Else}
        FileClose $R8
      ${EndIf}
    ${EndIf}
    ${If} $R9 == ""
      ${Break}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Kelvora 正在运行（${FOLDER}\$R9）。请先关闭它，然后点击“重试”。$\r$\n$\r$\nKelvora is running (${FOLDER}\$R9). Close it, then click Retry." /SD IDCANCEL IDCANCEL`
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
!macroend

; Removes FOLDER's parents up to TOP where they are empty: the folders that an install's /D= created above its own.
; Nothing when TOP is not FOLDER or one of its parents (compared without regard to case, as Windows does).
!macro RemoveCreatedParents FOLDER TOP
  StrLen $R6 "${TOP}"
  StrCpy $R5 "${FOLDER}" $R6
  ${If} "${TOP}" != ""
  ${AndIf} $R5 == "${TOP}"
    StrCpy $R7 "${FOLDER}"
    ${DoWhile} $R7 != "${TOP}"
      ${GetParent} $R7 $R7
      ${If} $R7 == ""
        ${Break}
      ${EndIf}
      RMDir $R7
    ${Loop}
  ${EndIf}
!macroend

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

; The topmost folder of $INSTDIR that does not exist yet, into $R0 (empty when $INSTDIR exists).
Function CreatedFolders
  StrCpy $R0 ""
  StrCpy $R1 $INSTDIR
  ${DoUntil} ${FileExists} "$R1\*.*"
    StrCpy $R0 $R1
    ${GetParent} $R1 $R1
    ${If} $R1 == ""
      ${Break}
    ${EndIf}
  ${Loop}
FunctionEnd

Section "Kelvora" SecGame
  SectionIn RO
  !insertmacro WaitUntilClosed "$INSTDIR"
  ${If} $Earlier != ""
  ${AndIf} ${FileExists} "$Earlier\uninstall.exe"
    !insertmacro WaitUntilClosed "$Earlier"
    ; The earlier install goes first, wherever it is, so that one folder, one Start-menu entry and one uninstall
    ; entry remain. In place (_?=) its uninstaller cannot remove itself: that is done here.
    ExecWait '"$Earlier\uninstall.exe" /S _?=$Earlier'
    Delete "$Earlier\uninstall.exe"
    RMDir "$Earlier"
    !insertmacro RemoveCreatedParents "$Earlier" "$EarlierCreated"
  ${EndIf}
  Call CreatedFolders
  !define INSTALL_FILES
  !include "${FILES}"
  !undef INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; A shortcut's working folder is the output path when it is made: the game finds Source\ there.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Kelvora"
  CreateShortCut "$SMPROGRAMS\Kelvora\Kelvora.lnk" "$INSTDIR\kelvora.exe" "" "$INSTDIR\kelvora.exe" 0
  CreateShortCut "$SMPROGRAMS\Kelvora\卸载 Kelvora.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${KELVORA_KEY}" "CreatedFolder" "$R0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kelvora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kelvora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as Windows' list of programs reads it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Not chosen unless the player ticks it or the earlier install had it (and so never in a first silent install).
Section /o "桌面快捷方式 (Desktop shortcut)" SecDesktop
  SetOutPath "$INSTDIR"
  CreateShortCut "$DESKTOP\Kelvora.lnk" "$INSTDIR\kelvora.exe" "" "$INSTDIR\kelvora.exe" 0
SectionEnd

Function .onInit
  SetShellVarContext all
  SetRegView 64
  ReadRegStr $Earlier HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $EarlierCreated HKLM "${KELVORA_KEY}" "CreatedFolder"
  ; An upgrade keeps the desktop shortcut that the earlier install had.
  ${If} ${FileExists} "$DESKTOP\Kelvora.lnk"
    SectionSetFlags ${SecDesktop} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

; Only the files the installer put there: a folder chosen by the player may hold other things, which stay.
Section "Uninstall"
  !insertmacro WaitUntilClosed "$INSTDIR"
  ReadRegStr $0 HKLM "${KELVORA_KEY}" "CreatedFolder"
  Delete "$DESKTOP\Kelvora.lnk"
  Delete "$SMPROGRAMS\Kelvora\Kelvora.lnk"
  Delete "$SMPROGRAMS\Kelvora\卸载 Kelvora.lnk"
  RMDir "$SMPROGRAMS\Kelvora"
  !define UNINSTALL_FILES
  !include "${FILES}"
  !undef UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  !insertmacro RemoveCreatedParents "$INSTDIR" "$0"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${KELVORA_KEY}"
SectionEnd

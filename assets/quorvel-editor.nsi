; The Windows installer: per user, without administrator rights, into the user's own programs
; folder. script/windows makes it with
;   makensis -DVERSION=1.1 -DSTAGE=<folder> -DFILES=<files.nsh> -DOUTFILE=<setup.exe> this.nsi
; where STAGE holds the files to install and FILES lists them (FILES_INSTALL and FILES_REMOVE),
; so that the uninstaller removes what it installed and nothing else, wherever the user put it.
; `setup.exe /S` installs silently; `/S /ADDTOPATH` also puts quorvel-cli on the user's PATH. An
; earlier installation is uninstalled first.
Unicode true
; The default 32-bit stub does not run under 64-bit Wine; the programs are 64-bit anyway.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh
!include StrFunc.nsh
${StrStr}
${UnStrRep}
!include "${FILES}"

!define PRODUCT "Quorvel Editor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuorvelEditor"
!define ENVIRONMENT_KEY "Environment"
; quorvel-cli lives in a folder of its own, so that putting it on PATH puts no Qt DLL there.
!define CLI_DIR "$INSTDIR\cli"

; NSIS strings are bounded and a longer value reads cut short: a PATH is changed only when it
; and the folder, with separators around, fit whole. Sets RESULT to 1 when they do, 0 otherwise.
!macro PATH_FITS VALUE RESULT
  Push $R0
  Push $R1
  StrLen $R0 "${VALUE}"
  StrLen $R1 "${CLI_DIR}"
  IntOp $R0 $R0 + $R1
  IntOp $R0 $R0 + 3
  ${If} $R0 < ${NSIS_MAX_STRLEN}
    StrCpy $R0 1
  ${Else}
    StrCpy $R0 0
  ${EndIf}
  Pop $R1
  Exch $R0
  Pop ${RESULT}
!macroend

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "quorvel.ico"
UninstallIcon "quorvel.ico"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "quorvel.ico"
!define MUI_UNICON "quorvel.ico"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "${PRODUCT}" SectionProgram
  SectionIn RO
  ; An earlier installation goes first, through its own uninstaller, so that none of its files
  ; that this one lacks stays behind.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}
  !insertmacro FILES_INSTALL
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quorvel-editor.exe" "" \
    "$INSTDIR\quorvel-editor.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvel-editor.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Put quorvel-cli on my PATH" SectionPath
  ReadRegStr $0 HKCU "${ENVIRONMENT_KEY}" "Path"
  ${StrStr} $1 ";$0;" ";${CLI_DIR};"
  ${If} $1 != ""
    Return
  ${EndIf}
  !insertmacro PATH_FITS $0 $1
  ${If} $1 == 0
    DetailPrint "Your PATH is too long to change here; add ${CLI_DIR} to it yourself."
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "Your PATH is too long to change here; add ${CLI_DIR} to it yourself." /SD IDOK
    Return
  ${EndIf}
  ${If} $0 == ""
    StrCpy $0 "${CLI_DIR}"
  ${Else}
    StrCpy $0 "$0;${CLI_DIR}"
  ${EndIf}
  WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" "$0"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "AddedToPath" 1
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd

; The PATH choice is offered as the last installation made it, or as /ADDTOPATH asks.
Function .onInit
  ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "AddedToPath"
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ADDTOPATH" $2
  ${IfNot} ${Errors}
  ${OrIf} $1 == 1
    SectionSetFlags ${SectionPath} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "AddedToPath"
  ReadRegStr $2 HKCU "${ENVIRONMENT_KEY}" "Path"
  !insertmacro PATH_FITS $2 $1
  ${If} $0 == 1
  ${AndIf} $1 == 0
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "Your PATH is too long to change here; take ${CLI_DIR} out of it yourself." /SD IDOK
  ${ElseIf} $0 == 1
    ${UnStrRep} $0 ";$2;" ";${CLI_DIR};" ";"
    ; The separators added above come off again.
    StrCpy $1 $0 1
    ${If} $1 == ";"
      StrCpy $0 $0 "" 1
    ${EndIf}
    StrCpy $1 $0 1 -1
    ${If} $1 == ";"
      StrCpy $0 $0 -1
    ${EndIf}
    ${If} $0 == ""
      DeleteRegValue HKCU "${ENVIRONMENT_KEY}" "Path"
    ${Else}
      WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" "$0"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !insertmacro FILES_REMOVE
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; The per-user installer of Kestrova Launcher: no administrator, installs under
; %LOCALAPPDATA%\Programs. Built by packaging/windows/CMakeLists.txt, which defines:
;   VERSION       the semantic version (the uninstall entry's DisplayVersion)
;   VERSION_QUAD  the same as four numbers, for the version information
;   OUTFILE       the installer to write
;   FILES         the generated list of files installed beside the launcher
;   ICON          the application icon
;   LAUNCHER      (optional) the launcher executable, installed as kestrova-launcher.exe
; Installer modes: interactive; /S silent; /P passive (progress shown, nothing
; asked, the launcher started at the end: how the launcher installs its updates).
; Uninstaller: /S silent; /PURGE also removes the player's data.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Win\COM.nsh
!include Win\Propkey.nsh
!include "${FILES}"

!define PRODUCT "Kestrova Launcher"
!define PUBLISHER "Kestrova"
!define IDENTIFIER "com.kestrova.launcher"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${IDENTIFIER}"
!define SCHEME_KEY "Software\Classes\kestrova"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define APPROVED_RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run"
!define LAUNCHER_EXE "kestrova-launcher.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; The sign-in the launcher keeps in the Credential Manager.
!define VAULT_TARGET "refresh-token.${IDENTIFIER}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update goes where the launcher already is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1036 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1036 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "© ${PUBLISHER}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de ${PRODUCT}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"

Var Passive

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenPassive
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!ifdef LAUNCHER
  !define MUI_FINISHPAGE_RUN
  !define MUI_FINISHPAGE_RUN_TEXT "Lancer ${PRODUCT}"
  !define MUI_FINISHPAGE_RUN_FUNCTION StartLauncher
!endif
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenPassive
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "French"

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/P" $R1
  ${IfNot} ${Errors}
    StrCpy $Passive 1
    SetAutoClose true
  ${EndIf}
FunctionEnd

Function SkipWhenPassive
  ${If} $Passive == 1
    Abort
  ${EndIf}
FunctionEnd

!ifdef LAUNCHER
Function StartLauncher
  Exec '"$INSTDIR\${LAUNCHER_EXE}"'
FunctionEnd
!endif

; An update starts while the launcher is still ending: its executable can be
; replaced once it is no longer running (it cannot be opened for writing before).
!macro WAIT_FOR_LAUNCHER_TO_END un
Function ${un}WaitForLauncherToEnd
  ${IfNot} ${FileExists} "$INSTDIR\${LAUNCHER_EXE}"
    Return
  ${EndIf}
  StrCpy $R0 0
  ${Do}
    ClearErrors
    FileOpen $R1 "$INSTDIR\${LAUNCHER_EXE}" a
    ${IfNot} ${Errors}
      FileClose $R1
      Return
    ${EndIf}
    IntOp $R0 $R0 + 1
    ${If} $R0 >= 150
      MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} est encore ouvert : ferme-le, puis recommence." /SD IDOK
      Abort "${PRODUCT} est encore ouvert."
    ${EndIf}
    Sleep 200
  ${Loop}
FunctionEnd
!macroend
!insertmacro WAIT_FOR_LAUNCHER_TO_END ""
!insertmacro WAIT_FOR_LAUNCHER_TO_END "un."

!ifdef LAUNCHER
; The Start-menu shortcut carries the application's user model id: the
; launcher's notifications are shown under it.
Function CreateShortcut
  !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r0 ""
  ${If} $0 P<> 0
    ${IShellLink::SetPath} $0 '("$INSTDIR\${LAUNCHER_EXE}").r1'
    ${IShellLink::SetWorkingDirectory} $0 '("$INSTDIR")'
    ${IShellLink::SetIconLocation} $0 '("$INSTDIR\${LAUNCHER_EXE}",0)'
    ${IShellLink::SetDescription} $0 '("${PRODUCT}")'
    ${IUnknown::QueryInterface} $0 '("${IID_IPropertyStore}",.r2)'
    ${If} $2 P<> 0
      System::Call '*(&w${NSIS_MAX_STRLEN} "${IDENTIFIER}")p.r5'
      System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r3'
      System::Call '*(&i2 ${VT_LPWSTR},&i6,p r5,&i8)p.r4'
      ${IPropertyStore::SetValue} $2 '($3,$4)'
      ${IPropertyStore::Commit} $2 ""
      System::Free $3
      System::Free $4
      System::Free $5
      ${IUnknown::Release} $2 ""
    ${EndIf}
    ${IUnknown::QueryInterface} $0 '("${IID_IPersistFile}",.r2)'
    ${If} $2 P<> 0
      ${IPersistFile::Save} $2 '("${SHORTCUT}",1)'
      ${IUnknown::Release} $2 ""
    ${EndIf}
    ${IUnknown::Release} $0 ""
  ${EndIf}
FunctionEnd
!endif

Section "${PRODUCT}"
  SectionIn RO
  SetOutPath "$INSTDIR"
  Call WaitForLauncherToEnd
  !insertmacro KESTROVA_INSTALL_FILES
!ifdef LAUNCHER
  File "/oname=${LAUNCHER_EXE}" "${LAUNCHER}"
  ; The same values the launcher writes at every start.
  WriteRegStr HKCU "${SCHEME_KEY}" "" "URL:kestrova protocol"
  WriteRegStr HKCU "${SCHEME_KEY}" "URL Protocol" ""
  WriteRegStr HKCU "${SCHEME_KEY}\DefaultIcon" "" "$INSTDIR\${LAUNCHER_EXE},0"
  WriteRegStr HKCU "${SCHEME_KEY}\shell\open\command" "" '"$INSTDIR\${LAUNCHER_EXE}" "%1"'
  Call CreateShortcut
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${LAUNCHER_EXE},0"
!else
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe,0"
!endif
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  ; Last: the version the launcher reads as installed.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
SectionEnd

Function .onInstSuccess
!ifdef LAUNCHER
  ${If} $Passive == 1
    Call StartLauncher
  ${EndIf}
!endif
FunctionEnd

Section "un.${PRODUCT}"
  SectionIn RO
  Call un.WaitForLauncherToEnd
  !insertmacro KESTROVA_REMOVE_FILES
  Delete "$INSTDIR\${LAUNCHER_EXE}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  ; The scheme, while it still names this installation (the launcher writes it
  ; at every start, so it may name another copy).
  ReadRegStr $0 HKCU "${SCHEME_KEY}\shell\open\command" ""
  ${If} $0 == '"$INSTDIR\${LAUNCHER_EXE}" "%1"'
    DeleteRegKey HKCU "${SCHEME_KEY}"
  ${EndIf}
  ; Start at logon, as the launcher's settings write it.
  DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
  DeleteRegValue HKCU "${APPROVED_RUN_KEY}" "${PRODUCT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; Kept unless asked: pack indexes, stored preferences, window position, sign-in.
Section /o "un.Supprimer aussi mes données (préférences, index des packs, connexion)" DataSection
  RMDir /r "$LOCALAPPDATA\${IDENTIFIER}"
  RMDir /r "$APPDATA\${IDENTIFIER}"
  System::Call 'advapi32::CredDeleteW(w "${VAULT_TARGET}", i 1, i 0) i'
SectionEnd

Function un.onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PURGE" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${DataSection} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

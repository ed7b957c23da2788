; The Tovrin scanner driver's installer and uninstaller (NSIS 3).
; Built by installer/CMakeLists.txt, which passes:
;   ARCH     x64 or x86
;   VERSION  the product version (major.minor.patch)
;   OUTFILE  the installer to write
;   LAYOUT   layout.nsh, the install and removal steps generated from
;            installer/layout.txt (the file list of tools/wine-install.sh too)
; The installer lays the driver out below the Windows directory; the
; uninstaller takes away what it laid out and leaves the user's settings.

Unicode true
!if "${ARCH}" == "x64"
  Target amd64-unicode
  ; The data source's folder as the source manager knows it, and the
  ; companion program's folder: the data source rewrites the driver folder
  ; by inserting "_32" after "TWAIN" (\twain_64\ becomes \TWAIN_32_64\).
  !define TWAIN_FOLDER "twain_64"
  !define COMPANION_FOLDER "TWAIN_32_64"
  !define PROGRAM_FILES "$PROGRAMFILES64"
!else
  Target x86-unicode
  ; A folder holding "_32" stays as it is.
  !define TWAIN_FOLDER "twain_32"
  !define COMPANION_FOLDER "twain_32"
  !define PROGRAM_FILES "$PROGRAMFILES32"
!endif

!define PRODUCT "Tovrin"
!define PUBLISHER "Kelmora Inc."
!define FULL_NAME "Tovrin scanner driver"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tovrin"
; The data source's file in the build and its own folder on Windows.
!define SOURCE_FILE "km7d32.ds"
!define OWN_FOLDER "Tovrin"
; The file the user's scan settings live in; the driver never installs it.
!define SETTINGS_FILE "kmscan32.ini"

!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
!include "x64.nsh"

Name "${FULL_NAME} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
InstallDir "${PROGRAM_FILES}\Kelmora\Tovrin"
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${FULL_NAME} setup (${ARCH})"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

; Where the files go, chosen once at start (see ChooseFolders).
Var SourceFolder    ; the data source's folder
Var SourceName      ; its file name there
Var DriverFolder    ; [DS] PATH: driver libraries and the dialog
Var CompanionFolder ; the companion program
Var IniPath         ; [DS] PATH as the model file holds it: below the Windows directory
Var OwnFolders      ; 1 when the driver has folders of its own (Windows)

Page instfiles
UninstPage uninstConfirm
UninstPage components
UninstPage instfiles

; Wine's source manager finds a source only under the names sane.ds and
; gphoto2.ds, directly in the TWAIN folder; Windows' managers look through
; the folders below it, where every source has its own. Wine is known by its
; registry key, which a 32-bit program may find in the 64-bit view only.
!macro ChooseFolders un
Function ${un}IsWine
  StrCpy $0 1
  ClearErrors
  EnumRegKey $1 HKLM "Software\Wine" 0
  ${If} ${Errors}
    StrCpy $0 0
  ${EndIf}
!if "${ARCH}" != "x64"
  ${If} $0 = 0
  ${AndIf} ${RunningX64}
    SetRegView 64
    ClearErrors
    EnumRegKey $1 HKLM "Software\Wine" 0
    ${IfNot} ${Errors}
      StrCpy $0 1
    ${EndIf}
    SetRegView default
  ${EndIf}
!endif
  Push $0
FunctionEnd

Function ${un}ChooseFolders
  Call ${un}IsWine
  Pop $0
  ${If} $0 = 0
    StrCpy $IniPath "\${TWAIN_FOLDER}\${OWN_FOLDER}\"
    StrCpy $SourceFolder "$WINDIR\${TWAIN_FOLDER}\${OWN_FOLDER}"
    StrCpy $SourceName "${SOURCE_FILE}"
    StrCpy $CompanionFolder "$WINDIR\${COMPANION_FOLDER}\${OWN_FOLDER}"
    StrCpy $OwnFolders 1
  ${Else}
    StrCpy $IniPath "\${TWAIN_FOLDER}\"
    StrCpy $SourceFolder "$WINDIR\${TWAIN_FOLDER}"
    StrCpy $SourceName "sane.ds"
    StrCpy $CompanionFolder "$WINDIR\${COMPANION_FOLDER}"
    StrCpy $OwnFolders 0
  ${EndIf}
  StrCpy $DriverFolder $SourceFolder
FunctionEnd
!macroend
!insertmacro ChooseFolders ""
!insertmacro ChooseFolders "un."

!include "${LAYOUT}"

Function .onInit
!if "${ARCH}" == "x64"
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "This is the driver for 64-bit Windows; use TovrinSetup-x86.exe here." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
!endif
  Call ChooseFolders
  ; An upgrade goes where the installed version is.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Section "-Driver" SecDriver
  DetailPrint "Data source: $SourceFolder\$SourceName"
  ; Under Wine the source takes the place of Wine's own sane.ds: kept aside
  ; at the first install and put back by the uninstaller.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
  ${AndIf} ${FileExists} "$SourceFolder\$SourceName"
  ${AndIfNot} ${FileExists} "$INSTDIR\replaced\$SourceName"
    CreateDirectory "$INSTDIR\replaced"
    CopyFiles /SILENT "$SourceFolder\$SourceName" "$INSTDIR\replaced\$SourceName"
  ${EndIf}
  !insertmacro TovrinInstallFiles

  ; The model file names the folder and the file of the data source that
  ; the manager loads, so that the dialog loads that very module.
  WriteINIStr "$WINDIR\7d32.ini" "DS" "PATH" "$IniPath"
  WriteINIStr "$WINDIR\7d32.ini" "DS" "DSNAME" "$SourceName"
  FlushINI "$WINDIR\7d32.ini"

  ; The data source loads $WINDIR\TWAIN_32.DLL by path to notify the
  ; application; a Wine prefix has it only in the system folder. Copied when
  ; missing, and removed again only when this installer put it there.
  Call IsWine
  Pop $0
  ${If} $0 = 1
  ${AndIfNot} ${FileExists} "$WINDIR\twain_32.dll"
    CopyFiles /SILENT "$SYSDIR\twain_32.dll" "$WINDIR\twain_32.dll"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "PlacedTwain32" 1
  ${EndIf}

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${FULL_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SecDriver} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

!ifdef TOVRIN_HAS_USER_FILES
; 1 on the stack when both files (pushed first and second) hold the same
; bytes, else 0.
Function un.SameBytes
  Exch $1 ; second file
  Exch
  Exch $0 ; first file
  Push $2
  Push $3
  Push $4
  Push $5
  ClearErrors
  FileOpen $2 $0 r
  ${If} ${Errors}
    StrCpy $0 0
  ${Else}
    FileOpen $3 $1 r
    ${If} ${Errors}
      FileClose $2
      StrCpy $0 0
    ${Else}
      StrCpy $0 1
      ${Do}
        ClearErrors
        FileReadByte $2 $4
        ${If} ${Errors}
          ClearErrors
          FileReadByte $3 $5
          ${IfNot} ${Errors}
            StrCpy $0 0
          ${EndIf}
          ${Break}
        ${EndIf}
        FileReadByte $3 $5
        ${If} ${Errors}
        ${OrIf} $4 != $5
          StrCpy $0 0
          ${Break}
        ${EndIf}
      ${Loop}
      FileClose $3
      FileClose $2
    ${EndIf}
  ${EndIf}
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!endif

Section "un.${FULL_NAME}" UnDriver
  SectionIn RO
  !insertmacro TovrinRemoveFiles
  ; The user's files: kept when changed, unless the next section is chosen.
  InitPluginsDir
  !insertmacro TovrinRemoveUnchangedFiles
  ${If} ${FileExists} "$INSTDIR\replaced\$SourceName"
    Rename "$INSTDIR\replaced\$SourceName" "$SourceFolder\$SourceName"
    RMDir "$INSTDIR\replaced"
  ${EndIf}
  ${If} $OwnFolders = 1
    RMDir "$DriverFolder"
    RMDir "$CompanionFolder"
  ${EndIf}
!if "${ARCH}" == "x64"
  ; Made for the companion program alone (under Wine its folder, on
  ; Windows its folder's parent).
  RMDir "$WINDIR\${COMPANION_FOLDER}"
!endif
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "PlacedTwain32"
  ${If} $0 = 1
    Delete "$WINDIR\twain_32.dll"
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$INSTDIR\.."
SectionEnd

Section /o "un.My scanner settings" UnSettings
  Delete "$WINDIR\${SETTINGS_FILE}"
  !insertmacro TovrinRemoveUserFiles
SectionEnd

Function un.onInit
!if "${ARCH}" == "x64"
  SetRegView 64
!endif
  Call un.ChooseFolders
  ; /REMOVESETTINGS chooses the settings too, for a silent removal.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${UnSettings} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

; The Tovrin scanner driver's installer and uninstaller (NSIS 3): one
; installer for both architectures. On 64-bit Windows it installs the 32-bit
; driver, which 32-bit applications use, and the 64-bit driver, which 64-bit
; applications use, side by side, with one set of the user's settings; on
; 32-bit Windows the 32-bit driver alone. Built by installer/CMakeLists.txt,
; which passes:
;   VERSION  the product version (major.minor.patch)
;   OUTFILE  the installer to write
;   LAYOUT   layout.nsh, the install and removal steps generated from
;            installer/layout.txt (the file list of tools/wine-install.sh too)
; The installer lays the driver out below the Windows directory; the
; uninstaller takes away what it laid out and leaves the user's settings.

Unicode true
Target x86-unicode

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
InstallDir "$PROGRAMFILES32\Kelmora\Tovrin"
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${FULL_NAME} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

; Where the files go, chosen once at start (see ChooseFolders). Each
; architecture has the data source's folder, which holds the driver
; libraries and the dialog too, the companion program's folder and the
; folder of the libraries that exist in both architectures under one name.
Var SourceName       ; the data source's file name in its folder
Var SourceFolder32
Var CompanionFolder32
Var IniPath32        ; [DS] PATH as the model file holds it: below the Windows directory
Var SourceFolder64
Var CompanionFolder64
Var IniPath64        ; [DS] PATH64
Var OwnFolders       ; 1 when the driver has folders of its own (Windows)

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
  Push $0
FunctionEnd

; The data source rewrites its folder for the companion program by
; inserting "_32" after "TWAIN" unless the folder holds "_32" already:
; \twain_64\ becomes \TWAIN_32_64\, \twain_32\ stays.
Function ${un}ChooseFolders
  Call ${un}IsWine
  Pop $0
  ${If} $0 = 0
    StrCpy $SourceName "${SOURCE_FILE}"
    StrCpy $IniPath32 "\twain_32\${OWN_FOLDER}\"
    StrCpy $IniPath64 "\twain_64\${OWN_FOLDER}\"
    StrCpy $CompanionFolder32 "$WINDIR\twain_32\${OWN_FOLDER}"
    StrCpy $CompanionFolder64 "$WINDIR\TWAIN_32_64\${OWN_FOLDER}"
    StrCpy $OwnFolders 1
  ${Else}
    StrCpy $SourceName "sane.ds"
    StrCpy $IniPath32 "\twain_32\"
    StrCpy $IniPath64 "\twain_64\"
    StrCpy $CompanionFolder32 "$WINDIR\twain_32"
    StrCpy $CompanionFolder64 "$WINDIR\TWAIN_32_64"
    StrCpy $OwnFolders 0
  ${EndIf}
  StrCpy $SourceFolder32 "$WINDIR$IniPath32"
  StrCpy $SourceFolder32 "$SourceFolder32" -1
  StrCpy $SourceFolder64 "$WINDIR$IniPath64"
  StrCpy $SourceFolder64 "$SourceFolder64" -1
FunctionEnd
!macroend
!insertmacro ChooseFolders ""
!insertmacro ChooseFolders "un."

!include "${LAYOUT}"

; Wine's own modules are placeholders for its built-in DLLs, marked as such
; after the DOS header. 1 on the stack when the file (pushed) is one; 0
; for our data source, and for no file.
!macro IsWinesModule un
Function ${un}IsWinesModule
  Exch $0
  Push $1
  Push $2
  StrCpy $2 ""
  ClearErrors
  FileOpen $1 $0 r
  ${IfNot} ${Errors}
    FileSeek $1 64
    FileRead $1 $2 5
    FileClose $1
  ${EndIf}
  ${If} $2 == "Wine "
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro IsWinesModule ""
!insertmacro IsWinesModule "un."

; Under Wine the data source takes the place of Wine's own sane.ds of its
; architecture: kept aside at the first install, put back at the removal.
!macro KeepWinesSource folder arch
  Push "${folder}\$SourceName"
  Call IsWinesModule
  Pop $0
  ${If} $0 = 1
  ${AndIfNot} ${FileExists} "$INSTDIR\replaced\${arch}\$SourceName"
    CreateDirectory "$INSTDIR\replaced\${arch}"
    CopyFiles /SILENT "${folder}\$SourceName" "$INSTDIR\replaced\${arch}\$SourceName"
  ${EndIf}
!macroend
!macro PutBackWinesSource folder arch
  ${If} ${FileExists} "$INSTDIR\replaced\${arch}\$SourceName"
    Rename "$INSTDIR\replaced\${arch}\$SourceName" "${folder}\$SourceName"
    RMDir "$INSTDIR\replaced\${arch}"
    RMDir "$INSTDIR\replaced"
  ${EndIf}
!macroend

; Version 1.6 came as two installers, each keeping Wine's source it replaced
; as replaced\sane.ds in its own folder; the 64-bit one kept its entry in
; the 64-bit registry view and its folder among the 64-bit programs. This
; installer takes their place: the files are replaced, Wine's sources are
; kept where this uninstaller puts them back from.
Function TakeOverEarlierInstalls
  ${If} ${FileExists} "$INSTDIR\replaced\$SourceName"
  ${AndIfNot} ${FileExists} "$INSTDIR\replaced\twain_32\$SourceName"
    CreateDirectory "$INSTDIR\replaced\twain_32"
    Rename "$INSTDIR\replaced\$SourceName" "$INSTDIR\replaced\twain_32\$SourceName"
  ${EndIf}
  ${IfNot} ${RunningX64}
    Return
  ${EndIf}
  SetRegView 64
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 != $INSTDIR
    ${If} ${FileExists} "$0\replaced\$SourceName"
    ${AndIfNot} ${FileExists} "$INSTDIR\replaced\twain_64\$SourceName"
      CreateDirectory "$INSTDIR\replaced\twain_64"
      Rename "$0\replaced\$SourceName" "$INSTDIR\replaced\twain_64\$SourceName"
    ${EndIf}
    Delete "$0\uninstall.exe"
    RMDir "$0\replaced"
    RMDir "$0"
    RMDir "$0\.."
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${EndIf}
  SetRegView default
FunctionEnd

; 1 on the stack when the driver of the folder (pushed) is installed: a data
; source is there that is not Wine's own.
!macro DriverInstalled folder
  Push "${folder}\$SourceName"
  Call un.IsWinesModule
  Pop $0
  ${IfNot} ${FileExists} "${folder}\$SourceName"
    StrCpy $0 1
  ${EndIf}
  IntOp $0 1 - $0
!macroend

Function .onInit
  Call ChooseFolders
  ; An upgrade goes where the installed version is.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Section "-Driver" SecDriver
  Call TakeOverEarlierInstalls
  DetailPrint "32-bit data source: $SourceFolder32\$SourceName"
  !insertmacro KeepWinesSource "$SourceFolder32" "twain_32"
  !insertmacro TovrinInstallShared
  !insertmacro TovrinInstallFiles32
  WriteINIStr "$WINDIR\7d32.ini" "DS" "PATH" "$IniPath32"
  ${If} ${RunningX64}
    DetailPrint "64-bit data source: $SourceFolder64\$SourceName"
    !insertmacro KeepWinesSource "$SourceFolder64" "twain_64"
    ; The 64-bit system folder holds the 64-bit libraries of both names;
    ; this 32-bit installer sees it only with the redirection off.
    ${DisableX64FSRedirection}
    !insertmacro TovrinInstallFiles64
    ${EnableX64FSRedirection}
    WriteINIStr "$WINDIR\7d32.ini" "DS" "PATH64" "$IniPath64"
  ${Else}
    DeleteINIStr "$WINDIR\7d32.ini" "DS" "PATH64"
  ${EndIf}
  ; The model file names the file of the data source that the manager
  ; loads (the same name in both folders), so that the dialog loads that
  ; very module.
  WriteINIStr "$WINDIR\7d32.ini" "DS" "DSNAME" "$SourceName"
  FlushINI "$WINDIR\7d32.ini"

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

; Each architecture can be removed on its own (the components page, or
; /KEEP32 and /KEEP64 silently); what both share goes with the last.
Section "un.32-bit driver (32-bit applications)" UnDriver32
  !insertmacro TovrinRemoveFiles32
  !insertmacro PutBackWinesSource "$SourceFolder32" "twain_32"
  ${If} $OwnFolders = 1
    RMDir "$SourceFolder32"
    RMDir "$CompanionFolder32"
  ${EndIf}
  DeleteINIStr "$WINDIR\7d32.ini" "DS" "PATH"
SectionEnd

Section "un.64-bit driver (64-bit applications)" UnDriver64
  ${DisableX64FSRedirection}
  !insertmacro TovrinRemoveFiles64
  ${EnableX64FSRedirection}
  !insertmacro PutBackWinesSource "$SourceFolder64" "twain_64"
  ${If} $OwnFolders = 1
    RMDir "$SourceFolder64"
    RMDir "$CompanionFolder64"
  ${EndIf}
  ; Made for the companion program alone (under Wine its folder, on
  ; Windows its folder's parent).
  RMDir "$WINDIR\TWAIN_32_64"
  DeleteINIStr "$WINDIR\7d32.ini" "DS" "PATH64"
SectionEnd

Section /o "un.My scanner settings" UnSettings
SectionEnd

Section "-un.Shared"
  !insertmacro DriverInstalled "$SourceFolder32"
  ${If} $0 = 1
    Return
  ${EndIf}
  !insertmacro DriverInstalled "$SourceFolder64"
  ${If} $0 = 1
    Return
  ${EndIf}
  ; Neither driver is left: the files both used, and the entry.
  !insertmacro TovrinRemoveShared
  InitPluginsDir
  ${If} ${SectionIsSelected} ${UnSettings}
    Delete "$WINDIR\${SETTINGS_FILE}"
    !insertmacro TovrinRemoveUserFiles
  ${Else}
    ; The user's files: kept when changed.
    !insertmacro TovrinRemoveUnchangedFiles
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$INSTDIR\.."
SectionEnd

Function un.onInit
  Call un.ChooseFolders
  ${IfNot} ${RunningX64}
    SectionSetFlags ${UnDriver64} ${SF_RO}
  ${EndIf}
  ${GetParameters} $0
  ; /REMOVESETTINGS chooses the settings too, for a silent removal.
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${UnSettings} ${SF_SELECTED}
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/KEEP32" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${UnDriver32} 0
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/KEEP64" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${UnDriver64} 0
  ${EndIf}
FunctionEnd

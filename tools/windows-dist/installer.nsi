; The Windows installer: the licence, the game folder for the current user, Start-menu shortcuts
; (a desktop one on request), the install log the uninstaller reads, and the game's entry in
; Settings' list of apps, which the uninstaller removes after the files.
; makensis -DVERSION=x.y.z -DSOURCE=folder -DICON=file.ico -DCOPYRIGHT="Copyright ..."
;          -DOUTFILE=setup.exe installer.nsi
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION | SOURCE | OUTFILE | ICON | COPYRIGHT
  !error "VERSION, SOURCE, ICON, COPYRIGHT and OUTFILE must be defined"
!endif

Name "Murel Vorpa"
Caption "Murel Vorpa ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Murel Vorpa"
Icon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Murel Vorpa"
VIAddVersionKey /LANG=1033 "FileDescription" "Murel Vorpa installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

; The licence: its notice goes with every copy, and the player reads it before installing.
LicenseData "${SOURCE}\LICENSE.txt"
LicenseText "Murel Vorpa is free software under the MIT licence." "I &agree"
Page license

Page components
Page directory
Page instfiles

!include "FileFunc.nsh"

Var Log

; One record of the install log: type 1, the path in UTF-8, a NUL. The ANSI code page would
; turn a folder's letters outside it into "?", and NSIS writes text only in that code page or
; in UTF-16: the path goes through UTF-16 in a scratch file, whose units are encoded here.
!macro LogFile path
  Push "${path}"
  Call LogRecord
!macroend

Function LogRecord
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  FileOpen $R1 "$INSTDIR\_kelvap.tmp" w
  FileWriteUTF16LE $R1 "$R0"
  FileClose $R1
  FileOpen $R1 "$INSTDIR\_kelvap.tmp" r
  FileWriteByte $Log 1
  unit:
    ClearErrors
    FileReadByte $R1 $R2
    IfErrors done
    FileReadByte $R1 $R3
    IntOp $R3 $R3 << 8
    IntOp $R2 $R2 | $R3
    ; A high surrogate and the low one after it make one code point.
    IntOp $R3 $R2 & 0xFC00
    IntCmp $R3 0xD800 0 encode encode
    FileReadByte $R1 $R3
    FileReadByte $R1 $R4
    IntOp $R4 $R4 << 8
    IntOp $R3 $R3 | $R4
    IntOp $R3 $R3 & 0x3FF
    IntOp $R2 $R2 & 0x3FF
    IntOp $R2 $R2 << 10
    IntOp $R2 $R2 | $R3
    IntOp $R2 $R2 + 0x10000
  encode:
    IntCmp $R2 0x80 0 one 0
    IntCmp $R2 0x800 0 two 0
    IntCmp $R2 0x10000 0 three 0
    IntOp $R3 $R2 >> 18
    IntOp $R3 $R3 | 0xF0
    FileWriteByte $Log $R3
    IntOp $R3 $R2 >> 12
    IntOp $R3 $R3 & 0x3F
    IntOp $R3 $R3 | 0x80
    FileWriteByte $Log $R3
    Goto second
  three:
    IntOp $R3 $R2 >> 12
    IntOp $R3 $R3 | 0xE0
    FileWriteByte $Log $R3
  second:
    IntOp $R3 $R2 >> 6
    IntOp $R3 $R3 & 0x3F
    IntOp $R3 $R3 | 0x80
    FileWriteByte $Log $R3
    Goto last
  two:
    IntOp $R3 $R2 >> 6
    IntOp $R3 $R3 | 0xC0
    FileWriteByte $Log $R3
  last:
    IntOp $R3 $R2 & 0x3F
    IntOp $R3 $R3 | 0x80
    FileWriteByte $Log $R3
    Goto unit
  one:
    FileWriteByte $Log $R2
    Goto unit
  done:
  FileClose $R1
  Delete "$INSTDIR\_kelvap.tmp"
  FileWriteByte $Log 0
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

; A file of the game folder, installed and logged.
!macro GameFile name
  File "${SOURCE}\${name}"
  !insertmacro LogFile "$INSTDIR\${name}"
!macroend

Section "Murel Vorpa" SecGame
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  ClearErrors
  FileOpen $Log "$INSTDIR\_kelvap.log" w
  IfErrors 0 +2
    Abort "Cannot write $INSTDIR\_kelvap.log"
  ; Every file put here is logged, the uninstaller too (a running program cannot delete
  ; itself, so it stays with the log, as its closing message says).
  !insertmacro GameFile "uninstaller.exe"
  !insertmacro GameFile "vorpa.exe"
  !insertmacro GameFile "tonrix.dll"
  !insertmacro GameFile "vorpa.dat"
  !insertmacro GameFile "title.mod"
  !insertmacro GameFile "music1.mod"
  !insertmacro GameFile "music2.mod"
  !insertmacro GameFile "music3.mod"
  !insertmacro GameFile "music4.mod"
  !insertmacro GameFile "music5.mod"
  !insertmacro GameFile "README.txt"
  !insertmacro GameFile "LICENSE.txt"
SectionEnd

; The Start-menu shortcuts lie in the menu itself, not in a folder of their own: the
; uninstaller deletes files only, and a folder would stay behind, empty, once they are gone.
; They start in the game folder, where the game finds its levels and music.
Section "-Start-menu shortcuts"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\Murel Vorpa.lnk" "$INSTDIR\vorpa.exe" "" "$INSTDIR\vorpa.exe" 0
  !insertmacro LogFile "$SMPROGRAMS\Murel Vorpa.lnk"
  CreateShortcut "$SMPROGRAMS\Uninstall Murel Vorpa.lnk" "$INSTDIR\uninstaller.exe" "" "$INSTDIR\uninstaller.exe" 0
  !insertmacro LogFile "$SMPROGRAMS\Uninstall Murel Vorpa.lnk"
SectionEnd

Section /o "Desktop shortcut" SecDesktop
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\Murel Vorpa.lnk" "$INSTDIR\vorpa.exe" "" "$INSTDIR\vorpa.exe" 0
  !insertmacro LogFile "$DESKTOP\Murel Vorpa.lnk"
SectionEnd

; The entry of Settings' "Apps" (and the old "Programs and Features") for the current user:
; the uninstaller is its uninstall command and removes the entry when it has deleted the files.
!define APPS_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Murel Vorpa"
Section "-apps entry"
  WriteRegStr HKCU "${APPS_KEY}" "DisplayName" "Murel Vorpa"
  WriteRegStr HKCU "${APPS_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${APPS_KEY}" "Publisher" "Murel Vorpa developers"
  WriteRegStr HKCU "${APPS_KEY}" "DisplayIcon" "$INSTDIR\vorpa.exe,0"
  WriteRegStr HKCU "${APPS_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${APPS_KEY}" "UninstallString" '"$INSTDIR\uninstaller.exe"'
  WriteRegDWORD HKCU "${APPS_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${APPS_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${APPS_KEY}" "EstimatedSize" $0
SectionEnd

Section "-close log"
  FileClose $Log
SectionEnd

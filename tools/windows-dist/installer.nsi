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

; One record of the install log: type 1, the path in the ANSI code page, a NUL.
!macro LogFile path
  FileWriteByte $Log 1
  FileWrite $Log "${path}"
  FileWriteByte $Log 0
!macroend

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

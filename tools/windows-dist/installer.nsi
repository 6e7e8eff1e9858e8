; The Windows installer: the game folder for the current user, a Start-menu shortcut (a desktop
; one on request) and the install log the uninstaller reads. Nothing goes into the registry:
; the uninstaller can only delete the files the log names.
; makensis -DVERSION=x.y.z -DSOURCE=folder -DICON=file.ico -DOUTFILE=setup.exe installer.nsi
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION | SOURCE | OUTFILE | ICON
  !error "VERSION, SOURCE, ICON and OUTFILE must be defined"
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
VIAddVersionKey /LANG=1033 "LegalCopyright" "MIT licence"

Page components
Page directory
Page instfiles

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
  CreateDirectory "$SMPROGRAMS\Murel Vorpa"
  ; The shortcuts start in the game folder, where the game finds its levels and music.
  CreateShortcut "$SMPROGRAMS\Murel Vorpa\Murel Vorpa.lnk" "$INSTDIR\vorpa.exe" "" "$INSTDIR\vorpa.exe" 0
  !insertmacro LogFile "$SMPROGRAMS\Murel Vorpa\Murel Vorpa.lnk"
  CreateShortcut "$SMPROGRAMS\Murel Vorpa\Uninstall Murel Vorpa.lnk" "$INSTDIR\uninstaller.exe" "" "$INSTDIR\uninstaller.exe" 0
  !insertmacro LogFile "$SMPROGRAMS\Murel Vorpa\Uninstall Murel Vorpa.lnk"
SectionEnd

Section /o "Desktop shortcut" SecDesktop
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\Murel Vorpa.lnk" "$INSTDIR\vorpa.exe" "" "$INSTDIR\vorpa.exe" 0
  !insertmacro LogFile "$DESKTOP\Murel Vorpa.lnk"
SectionEnd

Section "-close log"
  FileClose $Log
SectionEnd

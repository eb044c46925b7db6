; The Windows installer: the licence, then curveshow.scr into the system
; folder (where the screensaver settings list it), curveshow.exe into Program
; Files, an entry in "Apps" / "Add or remove programs" with its uninstaller,
; and, while "Use curveshow as my screen saver" is ticked (as it is at first,
; and with /S), curveshow made the current user's screensaver, the one it
; replaces remembered so that uninstalling puts it back. /S installs or
; uninstalls silently. The Windows build makes it (its target `installer`):
;   makensis -DBUILD=<build dir> -DSOURCE=<source dir> -DVERSION=<text> -DVERSION_PARTS=<a.b.c.d>
;            -DOUTFILE=<setup.exe> curveshow.nsi
Unicode true
Target amd64-unicode  ; a 64-bit installer: $SYSDIR is the real System32

!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\curveshow"
!define DESKTOP_KEY "Control Panel\Desktop"
; Where the screensaver that was set before is kept until uninstalling.
!define SETUP_KEY "Software\curveshow\Setup"

Name "curveshow"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\curveshow"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
; The files' own dates are not kept in the installer: the same files give
; the same setup, whenever they were built.
SetDateSave off
Icon "${SOURCE}/data/curveshow.ico"
UninstallIcon "${SOURCE}/data/curveshow.ico"
LicenseData "${BUILD}/generated/LICENSE.txt"
ComponentText "curveshow is installed for everyone; the screensaver is set for you."
VIProductVersion ${VERSION_PARTS}
VIAddVersionKey /LANG=1033 ProductName "curveshow"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileDescription "curveshow setup"
VIAddVersionKey /LANG=1033 LegalCopyright "Copyright (c) 2026 the curveshow developers; MIT licence"

Page license
Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, on, 0, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE):
; running programs hear that the screensaver changed.
!macro AnnounceScreensaver ON
  System::Call 'user32::SystemParametersInfoW(i 17, i ${ON}, p 0, i 3)'
!macroend

Section "curveshow (required)"
  SectionIn RO
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "${BUILD}/curveshow.exe"
  SetOutPath "$SYSDIR"
  File "${BUILD}/curveshow.scr"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "curveshow"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "curveshow"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\curveshow.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Use curveshow as my screen saver"

  ; The screensaver it replaces, once: installing again keeps the first.
  ClearErrors
  ReadRegStr $0 HKCU "${SETUP_KEY}" "Remembered"
  ${If} ${Errors}
    ClearErrors
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${IfNot} ${Errors}
      WriteRegStr HKCU "${SETUP_KEY}" "PreviousScreensaver" "$0"
    ${EndIf}
    ClearErrors
    ReadRegStr $1 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${IfNot} ${Errors}
      WriteRegStr HKCU "${SETUP_KEY}" "PreviousActive" "$1"
    ${EndIf}
    WriteRegStr HKCU "${SETUP_KEY}" "Remembered" "1"
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\curveshow.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  !insertmacro AnnounceScreensaver 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  ; The screensaver that was set before comes back, unless the user has
  ; since chosen another one.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == "$SYSDIR\curveshow.scr"
    ClearErrors
    ReadRegStr $1 HKCU "${SETUP_KEY}" "PreviousScreensaver"
    ${If} ${Errors}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${Else}
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$1"
    ${EndIf}
    ; Told to running programs first, since telling them also writes the
    ; value; then the value as it was.
    ClearErrors
    ReadRegStr $2 HKCU "${SETUP_KEY}" "PreviousActive"
    ${If} ${Errors}
      !insertmacro AnnounceScreensaver 0
      DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${Else}
      ${If} $2 == "1"
        !insertmacro AnnounceScreensaver 1
      ${Else}
        !insertmacro AnnounceScreensaver 0
      ${EndIf}
      WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "$2"
    ${EndIf}
  ${EndIf}
  ; The user's settings and what setup remembered go with the program.
  DeleteRegKey HKCU "Software\curveshow"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  Delete "$SYSDIR\curveshow.scr"
  Delete "$INSTDIR\curveshow.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  ; The uninstaller runs from a copy of itself in a folder of its own in the
  ; temporary folder, which Windows would remove only at the next restart. A
  ; hidden command removes that copy and its folder once this copy has
  ; ended: the file by name, and the folder only when empty.
  ${If} "$EXEDIR" != "$INSTDIR"
    SetOutPath "$TEMP"  ; the command's own folder, which it could not remove
    ExecShell "" "$SYSDIR\cmd.exe" '/d /c for /l %i in (1,1,60) do @(ping -n 2 127.0.0.1 >nul & del /f /q "$EXEDIR\$EXEFILE" 2>nul & rmdir "$EXEDIR" 2>nul & if not exist "$EXEDIR" exit)' SW_HIDE
  ${EndIf}
SectionEnd

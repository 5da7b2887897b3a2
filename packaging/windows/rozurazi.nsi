; The Windows installer: per user, without administrator rights. It lays out the work folder
; in the user's profile as the program expects it and registers an uninstaller under the
; user's Add/Remove Programs.
;
;   makensis -DVERSION=1.0 -DFILE_VERSION=1.0.0.0 -DPROGRAM=path/to/Rozurazi.EXE
;            -DICON=rozurazi.ico -DOUTFILE=Rozurazi-1.0-setup.exe rozurazi.nsi
;
; The uninstaller removes the program, its help texts and its shortcuts, and keeps what is
; the user's: Data\, Archive\, the options file Exec\Rozurazi.OPT and the day's files.
; A 64-bit installer for the 64-bit program (it also runs where only 64-bit programs can).
Target amd64-unicode
!include "FileFunc.nsh"
SetCompressor /SOLID lzma
RequestExecutionLevel user

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef PROGRAM
  !error "PROGRAM is not defined"
!endif
!ifndef FILE_VERSION
  !error "FILE_VERSION (four numbers) is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "Rozurazi-${VERSION}-setup.exe"
!endif

!define NAME "Rozurazi"
!define CAPTION "Brindlefield DEVEROZI"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Rozurazi"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
!ifdef ICON
  Icon "${ICON}"
  UninstallIcon "${ICON}"
!endif
; The program finds its work folder in the profile (USERPROFILE), so the folder is not the
; user's choice: .onInit reads the profile where the program reads it.
InstallDir "$PROFILE\BrindlefieldData\Rozurazi"
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${FILE_VERSION}"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${NAME} ${VERSION} setup"
VIAddVersionKey "LegalCopyright" ""

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!macro WORK_FOLDER
  SetShellVarContext current
  ReadEnvStr $0 USERPROFILE
  StrCmp $0 "" +2
    StrCpy $INSTDIR "$0\BrindlefieldData\Rozurazi"
!macroend

Function .onInit
  !insertmacro WORK_FOLDER
FunctionEnd

; The uninstaller lives in Exec\: the work folder is the one above it.
Function un.onInit
  SetShellVarContext current
  ${GetParent} "$INSTDIR" $INSTDIR
FunctionEnd

Section "Rozurazi"
  SetOutPath "$INSTDIR\Exec"
  ; A program left running holds its file: say so instead of half replacing it.
  ClearErrors
  File "/oname=Rozurazi.EXE" "${PROGRAM}"
  IfErrors 0 +3
    MessageBox MB_ICONSTOP|MB_OK "Cannot write $INSTDIR\Exec\Rozurazi.EXE. Close Rozurazi and run the setup again." /SD IDOK
    Abort
  ; The options file Exec\Rozurazi.OPT is the program's own (written at its first start):
  ; an install over an older version leaves it as it is.
  CreateDirectory "$INSTDIR\Data"
  CreateDirectory "$INSTDIR\Help"
  CreateDirectory "$INSTDIR\Archive"
  WriteUninstaller "$INSTDIR\Exec\Uninstall.exe"

  SetOutPath "$INSTDIR\Exec"
  CreateShortcut "$SMPROGRAMS\${CAPTION}.lnk" "$INSTDIR\Exec\Rozurazi.EXE"
  CreateShortcut "$DESKTOP\${CAPTION}.lnk" "$INSTDIR\Exec\Rozurazi.EXE"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Brindlefield"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Exec\Rozurazi.EXE"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Exec\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Exec\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\Exec\Rozurazi.EXE"
  Delete "$INSTDIR\Exec\Uninstall.exe"
  ; Exec\ stays while the options file is in it.
  RMDir "$INSTDIR\Exec"
  ; The help texts are the program's, written anew at every start; a file the user put
  ; there keeps the folder.
  Delete "$INSTDIR\Help\A-Report.HLP"
  Delete "$INSTDIR\Help\X-Report.HLP"
  Delete "$INSTDIR\Help\E-Report.HLP"
  Delete "$INSTDIR\Help\B-Report.HLP"
  RMDir "$INSTDIR\Help"
  Delete "$SMPROGRAMS\${CAPTION}.lnk"
  Delete "$DESKTOP\${CAPTION}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

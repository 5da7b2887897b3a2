; The Windows installer: per user, without administrator rights, with the Modern UI's
; pages (welcome, licence, components, files, finish). It lays out the work folder in the
; user's profile as the program expects it, registers an uninstaller under the user's
; Add/Remove Programs and offers the program in "Open with" for .DAT files.
;
;   makensis -DVERSION=1.0 -DFILE_VERSION=1.0.0.0 -DPROGRAM=path/to/Rozurazi.EXE
;            -DICON=rozurazi.ico -DLICENCE=LICENSE -DDISPLAY_NAME="Brindlefield DEVEROZI"
;            -DOUTFILE=Rozurazi-1.0-setup.exe rozurazi.nsi
;
; The uninstaller removes the program, its help texts and its shortcuts, and keeps what is
; the user's: Data\, Archive\, the options file Exec\Rozurazi.OPT and the day's files. It
; refuses while the program runs.
; A 64-bit installer for the 64-bit program (it also runs where only 64-bit programs can).
Target amd64-unicode
Unicode true
!include "MUI2.nsh"
!include "FileFunc.nsh"
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
XPStyle on

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef PROGRAM
  !error "PROGRAM is not defined"
!endif
!ifndef FILE_VERSION
  !error "FILE_VERSION (four numbers) is not defined"
!endif
!ifndef LICENCE
  !error "LICENCE (the program's licence file) is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "Rozurazi-${VERSION}-setup.exe"
!endif
; One name for the entry in Add/Remove Programs, the installer's title and the Start-menu
; folder. The desktop shortcut carries the caption the program itself writes.
!ifndef DISPLAY_NAME
  !define DISPLAY_NAME "Brindlefield DEVEROZI"
!endif
!define SHORTCUT "Brindlefield DEVEROZI"
!define PUBLISHER "Brindlefield"
!define HELP_LINK "https://www.brindlefield.com/rozurazi"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Rozurazi"
; The program's instance guard (src/platform/instance_guard.h): a named mutex of the session.
!define INSTANCE_MUTEX "!Rozurazi@@@"
!define APP_KEY "Software\Classes\Applications\Rozurazi.EXE"

Name "${DISPLAY_NAME}"
Caption "${DISPLAY_NAME} ${VERSION} Setup"
UninstallCaption "${DISPLAY_NAME} ${VERSION} Uninstall"
BrandingText "${DISPLAY_NAME} ${VERSION}"
OutFile "${OUTFILE}"
!ifdef ICON
  Icon "${ICON}"
  UninstallIcon "${ICON}"
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
; The program finds its work folder in the profile (USERPROFILE), so the folder is not the
; user's choice: .onInit reads the profile where the program reads it.
InstallDir "$PROFILE\BrindlefieldData\Rozurazi"
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${FILE_VERSION}"
VIAddVersionKey "ProductName" "${DISPLAY_NAME}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${DISPLAY_NAME} ${VERSION} setup"
!ifdef COPYRIGHT
  VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"
!endif

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This will install ${DISPLAY_NAME} ${VERSION}, the reader and printer of the day's handicapping reports, for you alone: it needs no administrator rights.$\r$\n$\r$\nClose Rozurazi before you go on.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "${DISPLAY_NAME} is installed"
!define MUI_FINISHPAGE_TEXT "Put the day's data file, Rozurazi.DAT, in$\r$\n$INSTDIR\Data$\r$\nand start Rozurazi. You can also open a day's file from Rozurazi (Archive, Open Day File) or with $\"Open with$\" on the file."
!define MUI_FINISHPAGE_RUN "$INSTDIR\Exec\Rozurazi.EXE"
!define MUI_FINISHPAGE_RUN_TEXT "Run Rozurazi"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\Data"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the folder for the day's data file"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

; The page's text has room for three lines.
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Your day's data (Data\ and the day's files), archives (Archive\) and options (Exec\Rozurazi.OPT) are kept. Removed are the program, its help texts, its shortcuts and its entry in Add/Remove Programs."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!macro WORK_FOLDER
  SetShellVarContext current
  ReadEnvStr $0 USERPROFILE
  StrCmp $0 "" +2
    StrCpy $INSTDIR "$0\BrindlefieldData\Rozurazi"
!macroend

Function .onInit
  !insertmacro WORK_FOLDER
FunctionEnd

; Waits for Rozurazi to end: while its named mutex exists it runs in this session. Retry looks
; again, Cancel ends the uninstaller with nothing removed (a silent one gives up at once).
!macro WAIT_FOR_PROGRAM prefix
Function ${prefix}WaitForProgram
  again:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${INSTANCE_MUTEX}") p .r0'
    IntPtrCmp $0 0 done
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL "Rozurazi is running. Close it, then click Retry; Cancel leaves everything as it is." /SD IDCANCEL IDRETRY again
    Abort
  done:
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM ""
!insertmacro WAIT_FOR_PROGRAM "un."

; The uninstaller lives in Exec\: the work folder is the one above it.
Function un.onInit
  SetShellVarContext current
  ${GetParent} "$INSTDIR" $INSTDIR
  Call un.WaitForProgram
FunctionEnd

Section "-Rozurazi" SecProgram
  SectionIn RO
  Call WaitForProgram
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
  CreateDirectory "$SMPROGRAMS\${DISPLAY_NAME}"
  CreateShortcut "$SMPROGRAMS\${DISPLAY_NAME}\${SHORTCUT}.lnk" "$INSTDIR\Exec\Rozurazi.EXE"
  CreateShortcut "$SMPROGRAMS\${DISPLAY_NAME}\Uninstall ${DISPLAY_NAME}.lnk" "$INSTDIR\Exec\Uninstall.exe"
  ; An older version's entry, straight in the Start menu.
  Delete "$SMPROGRAMS\${SHORTCUT}.lnk"

  ; "Open with" for .DAT files, without taking the extension over: the program is offered
  ; for the type, and whatever opens .DAT files by default still does.
  WriteRegStr HKCU "${APP_KEY}" "FriendlyAppName" "${DISPLAY_NAME}"
  WriteRegStr HKCU "${APP_KEY}\DefaultIcon" "" "$INSTDIR\Exec\Rozurazi.EXE,0"
  WriteRegStr HKCU "${APP_KEY}\shell\open\command" "" '"$INSTDIR\Exec\Rozurazi.EXE" "%1"'
  WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".DAT" ""
  WriteRegStr HKCU "Software\Classes\Brindlefield.Rozurazi.Day" "" "Brindlefield day's data file"
  WriteRegStr HKCU "Software\Classes\Brindlefield.Rozurazi.Day\DefaultIcon" "" "$INSTDIR\Exec\Rozurazi.EXE,0"
  WriteRegStr HKCU "Software\Classes\Brindlefield.Rozurazi.Day\shell\open\command" "" '"$INSTDIR\Exec\Rozurazi.EXE" "%1"'
  WriteRegStr HKCU "Software\Classes\.DAT\OpenWithProgids" "Brindlefield.Rozurazi.Day" ""

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${DISPLAY_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Exec\Rozurazi.EXE,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "${HELP_LINK}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HELP_LINK}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Exec\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Exec\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size Add/Remove Programs shows, in KiB: the program's folder as installed.
  ${GetSize} "$INSTDIR\Exec" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; The one choice: a shortcut on the desktop (the program puts it back at its start as well).
Section "Desktop shortcut" SecDesktop
  SetOutPath "$INSTDIR\Exec"
  CreateShortcut "$DESKTOP\${SHORTCUT}.lnk" "$INSTDIR\Exec\Rozurazi.EXE"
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
  Delete "$SMPROGRAMS\${DISPLAY_NAME}\${SHORTCUT}.lnk"
  Delete "$SMPROGRAMS\${DISPLAY_NAME}\Uninstall ${DISPLAY_NAME}.lnk"
  RMDir "$SMPROGRAMS\${DISPLAY_NAME}"
  Delete "$SMPROGRAMS\${SHORTCUT}.lnk"
  Delete "$DESKTOP\${SHORTCUT}.lnk"
  DeleteRegValue HKCU "Software\Classes\.DAT\OpenWithProgids" "Brindlefield.Rozurazi.Day"
  DeleteRegKey /ifempty HKCU "Software\Classes\.DAT\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\.DAT"
  DeleteRegKey HKCU "Software\Classes\Brindlefield.Rozurazi.Day"
  DeleteRegKey HKCU "${APP_KEY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; The installer of the Windows programs, made by package.cmake:
;   makensis -DVERSION=1.0.0 "-DPUBLISHER=the attractor authors" -DFILES=<folder of the programs and README.txt>
;            -DICON=<attractor.ico> -DOUTFILE=<setup.exe> installer.nsi
; attractor.exe and README.txt go into Program Files\attractor with the uninstaller, attractor.scr into
; System32, where Windows looks for screen savers, and the uninstaller is registered for Settings > Apps.
; The installer is a 64-bit program itself, like the programs it installs: so it sees the 64-bit
; Program Files, System32 and registry, with nothing redirected to their 32-bit stand-ins.
Target amd64-unicode
SetCompressor /SOLID lzma
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\attractor"

Name "attractor ${VERSION}"
OutFile "${OUTFILE}"
; The programs' own icon, so that the download and the uninstaller look like what they install.
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\attractor"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The Start menu entry is for every user, as the programs are.
Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "${FILES}/attractor.exe"
  File "${FILES}/README.txt"
  SetOutPath "$SYSDIR"
  File "${FILES}/attractor.scr"
  CreateShortcut "$SMPROGRAMS\attractor.lnk" "$INSTDIR\attractor.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "attractor"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\attractor.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB, for the size the list of programs shows; the screen saver lies outside the folder.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${GetSize} "$SYSDIR" "/M=attractor.scr /S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; A screen saver running at this moment keeps its file until the next start of Windows.
Section "Uninstall"
  Delete /REBOOTOK "$SYSDIR\attractor.scr"
  Delete "$SMPROGRAMS\attractor.lnk"
  Delete "$INSTDIR\attractor.exe"
  Delete "$INSTDIR\README.txt"
  ; The uninstaller runs as a copy of itself in the temporary folder, which the one in $INSTDIR starts
  ; and then ends; until that one has ended its file cannot be deleted, so the delete is tried again
  ; for up to ten seconds.
  StrCpy $0 0
  delete_uninstaller:
  ClearErrors
  Delete "$INSTDIR\uninstall.exe"
  IfErrors 0 uninstaller_deleted
  IntOp $0 $0 + 1
  IntCmp $0 100 uninstaller_deleted
  Sleep 100
  Goto delete_uninstaller
  uninstaller_deleted:
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

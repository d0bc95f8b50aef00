; The vorlan installer. A 64-bit installer (no file-system or registry redirection):
; vorlan.scr goes into the 64-bit system folder, where Windows looks for screensavers,
; and the read-me, the licences and the uninstaller into a folder under Program Files.
; One entry in the list of installed programs. The user's own vorlan settings
; (HKCU\Software\vorlan) are never touched.
;
; tools/package-windows.sh compiles it with these defines:
;   VERSION  the version, three numbers     STAGE    the folder holding the files
;   ICON     vorlan's icon                  OUTFILE  the installer to write
;   HOME_URL the project's home page

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\vorlan"
!define DESKTOP_KEY "Control Panel\Desktop"
!define PUBLISHER "the vorlan developers"
; SystemParametersInfo: turn the screensaver on or off, store it in the profile and
; tell the running programs.
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_UPDATE_AND_SEND 3

Name "vorlan ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\vorlan"
; A new version goes where the last one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "vorlan ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "vorlan"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "vorlan ${VERSION} setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TITLE "vorlan ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "vorlan is a screensaver that fills every screen with animated abstract imagery.$\r$\n$\r$\nSetup puts vorlan.scr into the Windows system folder, where the screensaver settings find it:$\r$\n      $SYSDIR$\r$\nand its read-me, licences and uninstaller into:$\r$\n      $INSTDIR$\r$\n$\r$\nIt needs administrator rights. A vorlan installed already is replaced; your vorlan settings are kept.$\r$\n$\r$\nClick Install to continue."
!define MUI_PAGE_CUSTOMFUNCTION_SHOW WelcomeShow
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "vorlan is installed"
!define MUI_FINISHPAGE_TEXT "vorlan is in the list of the screensaver settings; its own settings are under Settings... there.$\r$\n$\r$\nTo remove it, use Installed apps in the Windows settings."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Use vorlan now and open the screensaver settings"
!define MUI_FINISHPAGE_RUN_FUNCTION ChooseVorlan
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The welcome page goes straight on to installing.
Function WelcomeShow
    GetDlgItem $0 $HWNDPARENT 1
    SendMessage $0 ${WM_SETTEXT} 0 "STR:&Install"
FunctionEnd

Function .onInit
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "vorlan"
    SetOutPath "$SYSDIR"
    File "${STAGE}\vorlan.scr"

    SetOutPath "$INSTDIR"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    File "${STAGE}\THIRD-PARTY-NOTICES.txt"
    File "${STAGE}\LGPL-3.txt"
    File "${STAGE}\GPL-3.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "vorlan"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\vorlan.scr,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOME_URL}"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; Kilobytes, the folder and the screensaver together.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    ${GetSize} "$SYSDIR" "/M=vorlan.scr /S=0K /G=0" $3 $1 $2
    IntOp $0 $0 + $3
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The finish page's check box; a silent install leaves the user's choice alone.
Function ChooseVorlan
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\vorlan.scr"
    System::Call "user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, i ${SPIF_UPDATE_AND_SEND})"
    Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
FunctionEnd

Section "Uninstall"
    ; Windows must not be left pointing at a screensaver that is gone. A vorlan.scr
    ; chosen from another folder is still there and stays chosen.
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    GetFullPathName /SHORT $1 "$SYSDIR\vorlan.scr"
    ${If} $0 == "$SYSDIR\vorlan.scr"
    ${OrIf} $0 == $1
        DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
        System::Call "user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 0, p 0, i ${SPIF_UPDATE_AND_SEND})"
    ${EndIf}

    Delete /REBOOTOK "$SYSDIR\vorlan.scr"
    ; Written beside the program by vorlan itself when an effect failed to load and
    ; the folder was writable to it.
    Delete "$SYSDIR\vorlan.log"

    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\LGPL-3.txt"
    Delete "$INSTDIR\GPL-3.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

// The four setup choices: filled in by the wizard, read by the installation.
#pragma once
#include "String.h"

extern CString g_strInstallDir;     // full path, never with a trailing backslash
extern CString g_strProgramFolder;  // Start-menu Programs folder + "\" + folder name
extern BOOL g_bAssignHotkey;        // Ctrl+Alt+Q on the main program's Start-menu shortcut
extern BOOL g_bDesktopIcon;         // make the desktop shortcut

// pszName inside the installation directory: g_strInstallDir + "\" + pszName.
CString InstallDirPath(const char* pszName);

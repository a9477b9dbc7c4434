#include "SetupChoices.h"
#include "Directories.h"

CString g_strInstallDir;
CString g_strProgramFolder;
BOOL g_bAssignHotkey = FALSE;
BOOL g_bDesktopIcon = FALSE;

CString InstallDirPath(const char* pszName) { return DirJoin(g_strInstallDir, pszName); }

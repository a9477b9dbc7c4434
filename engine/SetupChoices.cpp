#include "SetupChoices.h"
#include "Product.h"

CString g_strInstallDir;
CString g_strProgramFolder;
BOOL g_bAssignHotkey = FALSE;
BOOL g_bDesktopIcon = FALSE;

CString InstallDirPath(const char* pszName) { return g_strInstallDir + g_szPathSeparator + pszName; }

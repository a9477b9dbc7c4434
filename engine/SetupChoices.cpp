/*
 * Defines the shared choices; both options start switched off.
 */
#include "SetupChoices.h"

CString g_strInstallDir;
CString g_strProgramFolder;
BOOL g_bAssignHotkey = FALSE;
BOOL g_bDesktopIcon = FALSE;

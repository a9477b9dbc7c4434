#include "AcceptDirectory.h"
#include "SetupApp.h"
#include "Directories.h"
#include "MessageBox.h"
#include "ShellFolders.h"
#include "resource.h"

// The levels that the installation would make and log, from strDirectory up to the first that
// exists, are none of the shell's or the system's folders and hold none (the user's Programs
// folder inside the chosen directory, say): the uninstaller refuses a log that names such a
// level, by the rules it shares with the setup program (common/CheckedLog.h).
static BOOL NewLevelsAreFree(const CString& strDirectory)
{
    CString strCanonical;
    CShellFolders shellFolders;
    if (!DirGetCanonicalPath(strDirectory, strCanonical) || !shellFolders.Read(strCanonical))
        return FALSE;
    char szLevel[PATH_CAPACITY];
    char szParent[PATH_CAPACITY];
    lstrcpynA(szLevel, strCanonical, PATH_CAPACITY);
    for (;;) {
        if (shellFolders.IsSystemFolderOrAbove(szLevel) || shellFolders.IsShellFolderOrAbove(szLevel))
            return FALSE;
        if (!PathGetFolder(szParent, szLevel) || GetFileAttributesA(szParent) != INVALID_FILE_ATTRIBUTES)
            return TRUE;
        lstrcpyA(szLevel, szParent);
    }
}

BOOL AcceptDirectory(const CString& strDirectory)
{
    if (theApp.IsDirectory(strDirectory))
        return TRUE;
    if (!NewLevelsAreFree(strDirectory)) {
        AfxMessageBox(IDS_INVALID_PATH, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (AfxMessageBox(IDS_CREATE_DIR_QUERY, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return FALSE;
    if (theApp.TrialCreateDirectory(strDirectory))
        return TRUE;
    AfxMessageBox(IDS_ERROR_CREATING_DIR, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

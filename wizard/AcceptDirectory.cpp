/*
 * Passes an existing directory silently and otherwise asks before a trial creation; a No refuses
 * without a further message, a failed trial reports an error.
 */
#include "AcceptDirectory.h"
#include "SetupApp.h"
#include "MessageBox.h"
#include "resource.h"

BOOL AcceptDirectory(const CString& strDirectory)
{
    if (theApp.IsDirectory(strDirectory))
        return TRUE;
    if (AfxMessageBox(IDS_CREATE_DIR_QUERY, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return FALSE;
    if (theApp.TrialCreateDirectory(strDirectory))
        return TRUE;
    AfxMessageBox(IDS_ERROR_CREATING_DIR, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

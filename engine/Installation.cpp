// The installation sequence, run once after the wizard ends with Finish.
#include "SetupApp.h"
#include "SetupChoices.h"
#include "Product.h"
#include "MessageBox.h"
#include "Directories.h"
#include "resource.h"

// A directory stage succeeds only when the directory itself now exists: a chain that made
// some upper levels but not the last one has not made the directory.
static BOOL InstCreateDirectory(CSetupApp& app, const CString& strPath)
{
    return app.CreateDirectoryChain(strPath, TRUE) != 0 && DirHasDirectoryBit(strPath);
}

void CSetupApp::RunInstallation()
{
    OpenUninstallLog();

    BOOL bResult = IsDirectory(g_strInstallDir) || InstCreateDirectory(*this, g_strInstallDir);
    if (bResult)
        bResult = InstallPayloadFiles();
    if (bResult)
        bResult = RegisterProduct();
    if (bResult && !IsDirectory(g_strProgramFolder))
        bResult = InstCreateDirectory(*this, g_strProgramFolder);
    if (bResult)
        bResult = CreateStartMenuShortcuts();
    if (bResult && g_bDesktopIcon)
        bResult = CreateDesktopShortcut();

    CloseUninstallLog();
    CString strLogPath = g_strInstallDir + g_szPathSeparator + PRODUCT_LOG_FILE;
    CopyFileA(m_szLogTempPath, strLogPath, FALSE);
    DeleteFileA(m_szLogTempPath);

    if (bResult)
        AfxMessageBox(IDS_INSTALLED, MB_ICONEXCLAMATION);
    else
        AfxMessageBox(IDS_NOT_INSTALLED, MB_ICONHAND);
}

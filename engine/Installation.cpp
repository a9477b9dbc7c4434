// The installation sequence, run once after the wizard ends with Finish.
#include "SetupApp.h"
#include "SetupChoices.h"
#include "Product.h"
#include "MessageBox.h"
#include "Directories.h"
#include "FolderSecurity.h"
#include "resource.h"

// A directory stage succeeds only when the directory itself now exists: a chain that made
// some upper levels but not the last one has not made the directory.
// The levels made get pDescriptor (the installation folder's protection) when one is given.
static BOOL InstCreateDirectory(CSetupApp& app, const CString& strPath,
                                PSECURITY_DESCRIPTOR pDescriptor = NULL)
{
    return app.CreateDirectoryChain(strPath, TRUE, pDescriptor) != 0 && DirHasDirectoryBit(strPath);
}

// The hold asks no deleting itself; it reads and sets the folder's rights.
static const DWORD INST_HOLD_ACCESS = FILE_LIST_DIRECTORY | SYNCHRONIZE | READ_CONTROL | WRITE_DAC | WRITE_OWNER;
static const DWORD INST_HOLD_SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The installation folder is held as itself from here on, and one that anybody else may write to
// (a folder made before Setup ran, by whomever) gets the rights of the levels Setup makes.
static BOOL InstHoldFolder(CSetupApp& app)
{
    CCheckedItem& folder = app.m_installFolder;
    if (folder.Open(g_strInstallDir, INST_HOLD_ACCESS, INST_HOLD_SHARING) != CCheckedItem::ITEM_OPENED)
        return FALSE;
    if (!folder.IsDirectory()) {
        folder.Close();
        return FALSE;
    }
    return !CFolderSecurity::IsWritableByOthers(folder.GetHandle()) ||
           CFolderSecurity().Protect(folder.GetHandle());
}

static BOOL InstPayloadFiles(CSetupApp& app) { return app.InstallPayloadFiles(); }
static BOOL InstRegistration(CSetupApp& app) { return app.RegisterProduct(); }

// No log may name one of the shell's folders, nor a folder above one. A missing Programs folder
// (read as the program-folder page reads it) is therefore made first and left unlogged, as the
// shell makes its own folders on demand; the program folder's chain then logs only the levels
// strictly below it.
static BOOL InstProgramFolder(CSetupApp& app)
{
    if (app.IsDirectory(g_strProgramFolder))
        return TRUE;
    CString strProgramsDir;
    if (DirGetCanonicalPath(ProductReadProgramsDir(), strProgramsDir))
        app.CreateDirectoryChain(strProgramsDir, FALSE);
    return InstCreateDirectory(app, g_strProgramFolder);
}

static BOOL InstStartMenuShortcuts(CSetupApp& app) { return app.CreateStartMenuShortcuts(); }
static BOOL InstDesktopShortcut(CSetupApp& app) { return !g_bDesktopIcon || app.CreateDesktopShortcut(); }

typedef BOOL (*InstStageProc)(CSetupApp& app);

// The stages after the installation directory's, in order; the first that fails ends the run.
static const InstStageProc s_stages[] = {
    InstPayloadFiles, InstRegistration, InstProgramFolder, InstStartMenuShortcuts, InstDesktopShortcut,
};

void CSetupApp::RunInstallation()
{
    // The folder is made, held, logged and registered under its final form, which the
    // uninstaller finds as its own folder when a level above is a link.
    CString strFinal;
    if (DirGetFinalForm(g_strInstallDir, strFinal))
        g_strInstallDir = strFinal;
    OpenUninstallLog(g_strInstallDir);

    BOOL bResult = IsDirectory(g_strInstallDir) ||
                   InstCreateDirectory(*this, g_strInstallDir, CFolderSecurity().GetDescriptor());
    // A directory that existed gets the log now, a failed stage too: a folder that exists but
    // is no plain directory still receives the earlier records, or an empty log. A folder whose
    // log cannot be opened (another run holds it) gets nothing: whatever it made there would be
    // left out of the log. Nor does a folder that is not itself (a link, a junction): it takes
    // nothing from this run.
    BOOL bHeld = !bResult || InstHoldFolder(*this);
    if (!bHeld || !PlaceUninstallLog())
        bResult = FALSE;
    FlushUninstallLog();
    for (InstStageProc pfnStage : s_stages) {
        if (!bResult)
            break;
        bResult = pfnStage(*this);
        FlushUninstallLog();
    }
    CloseUninstallLog();
    m_installFolder.Close();

    if (bResult)
        AfxMessageBox(IDS_INSTALLED, MB_ICONEXCLAMATION);
    else
        AfxMessageBox(IDS_NOT_INSTALLED, MB_ICONHAND);
}

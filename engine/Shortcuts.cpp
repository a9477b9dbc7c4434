// Shell shortcuts: one in the program folder for every payload row with a shortcut name,
// and one to the main program on the user's desktop. Each shortcut gets its own COM
// initialisation and its own link object.
#include "SetupApp.h"
#include "SetupChoices.h"
#include "Product.h"
#include "RegistryValue.h"
#include "UninstallLogFormat.h"
#include "Directories.h"
#include "ShellFolders.h"
#include <shlobj.h>

// The folder a shortcut is saved in, in canonical form; FALSE when there is none.
typedef BOOL (*ShortcutFolderProc)(CString& strFolder);

// The program-folder page has made the folder canonical.
static BOOL ShortcutProgramFolder(CString& strFolder)
{
    strFolder = g_strProgramFolder;
    return TRUE;
}

// The "Desktop" shell folder, or the default when it cannot be read. The default also stands
// for a Shell Folders key that does not open: an empty folder would put the shortcut into the
// root of the current drive. The log holds the canonical path, as the uninstaller compares
// it; a folder without one gets no shortcut, as a link that could not be saved.
static BOOL ShortcutDesktopFolder(CString& strFolder)
{
    CString strRead = SHELL_DEFAULT_DESKTOP_DIR;
    RegReadStringValue(HKEY_CURRENT_USER, SHELL_FOLDERS_KEY, SHELL_DESKTOP_VALUE, strRead);
    return DirGetCanonicalPath(strRead, strFolder);
}

// TRUE when the link was written to strPath. A path that does not fit the wide buffer is not
// saved at all: the cut, unterminated buffer would name some other file.
static BOOL ShortcutSave(IPersistFile* pFile, const CString& strPath)
{
    WCHAR wszPath[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, strPath, -1, wszPath, MAX_PATH))
        return FALSE;
    return pFile->Save(wszPath, TRUE) == S_OK;
}

// Saves the link as pfnFolder's folder + "\" + pszName + ".lnk" and logs it once saved.
static void ShortcutSaveInto(CSetupApp& app, IPersistFile* pFile, const char* pszName, ShortcutFolderProc pfnFolder)
{
    CString strFolder;
    if (!pfnFolder(strFolder))
        return;
    CString strPath = strFolder + g_szPathSeparator + pszName + SHORTCUT_EXTENSION;
    if (ShortcutSave(pFile, strPath))
        app.WriteLogRecord(LOG_SHORTCUT, LOG_ROOT_NONE, strPath);
}

// Makes the shortcut pszName + ".lnk" in pfnFolder's folder to the installed file pszFileName,
// with pszName as its description and wHotkey unless it is 0, and logs it once saved.
// FALSE when COM or the link object failed; a shortcut that was not saved is no failure.
// The folder is asked for only once the link object can be saved.
static BOOL ShortcutMake(CSetupApp& app, const char* pszFileName, const char* pszName,
                         WORD wHotkey, ShortcutFolderProc pfnFolder)
{
    // S_FALSE (COM already initialised on this thread) is a failure as well.
    if (CoInitialize(nullptr) != S_OK)
        return FALSE;
    IShellLinkA* pLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                (void**)&pLink))) {
        CoUninitialize();
        return FALSE;
    }
    pLink->SetPath(g_strInstallDir + g_szPathSeparator + pszFileName);
    pLink->SetDescription(pszName);
    if (wHotkey)
        pLink->SetHotkey(wHotkey);

    IPersistFile* pFile = nullptr;
    if (SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, (void**)&pFile))) {
        ShortcutSaveInto(app, pFile, pszName, pfnFolder);
        pFile->Release();
    }
    pLink->Release();
    CoUninitialize();
    return TRUE;
}

BOOL CSetupApp::CreateStartMenuShortcuts()
{
    BOOL bResult = TRUE;
    for (int i = 0; i < PAYLOAD_COUNT; ++i) {
        const PayloadEntry& row = g_payloadTable[i];
        if (!*row.pszShortcutName)
            continue;
        // The hot key belongs to the main program, row 0, not to the first row made.
        WORD wHotkey = (i == 0 && g_bAssignHotkey) ? HOTKEY_CTRL_ALT_Q : 0;
        if (!ShortcutMake(*this, row.pszFileName, row.pszShortcutName, wHotkey,
                          ShortcutProgramFolder))
            bResult = FALSE;
    }
    return bResult;
}

BOOL CSetupApp::CreateDesktopShortcut()
{
    const PayloadEntry& main = g_payloadTable[0];
    return ShortcutMake(*this, main.pszFileName, main.pszShortcutName, 0, ShortcutDesktopFolder);
}

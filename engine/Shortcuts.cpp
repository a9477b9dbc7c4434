// Shell shortcuts: one in the program folder for every payload row with a shortcut name,
// and one to the main program on the user's desktop. Each shortcut gets its own COM
// initialisation and its own link object. The Start menu and the desktop are the user's own
// places: each link is saved into memory and written through a checked handle (CheckedFile.h),
// never by its name, which a user could have planted as a link to a file of the system's.
#include "SetupApp.h"
#include "SetupChoices.h"
#include "Product.h"
#include "RegistryValue.h"
#include "UninstallLogFormat.h"
#include "Directories.h"
#include "ShellFolders.h"
#include "CheckedFile.h"
#include "Paths.h"
#include <shlobj.h>

// The folder a shortcut is saved in: as logged, in canonical form (below the shell folder as
// the user's settings name it, which the uninstaller compares), and its final form, where the
// link's bytes are written: the shell folder's own final path (the system may keep it as a
// link: Wine links the desktop to the user's home) and then the names below it. The link file
// is opened only where that final form is its own final path, so that no level below the shell
// folder, the program folder included, can be a link. FALSE when there is no such folder.
typedef BOOL (*ShortcutFolderProc)(CString& strFolder, CString& strFinal);

// strFinal = pszShellFolder's final path + what strFolder holds below it.
static BOOL ShortcutFinalFolder(const char* pszShellFolder, const CString& strFolder, CString& strFinal)
{
    CString strShellFinal;
    if (!DirGetFinalPath(pszShellFolder, strShellFinal))
        return FALSE;
    strFinal = strShellFinal;
    strFinal += (const char*)strFolder + lstrlenA(pszShellFolder);
    return TRUE;
}

// The program-folder page has made the folder canonical. Its shell folder is the Programs
// folder when it lies below that, as the page makes it; otherwise the folder that holds it.
static BOOL ShortcutProgramFolder(CString& strFolder, CString& strFinal)
{
    strFolder = g_strProgramFolder;
    CString strShellFolder;
    if (!DirGetCanonicalPath(ProductReadProgramsDir(), strShellFolder) ||
        !PathIsSameOrAncestor(strShellFolder, strFolder)) {
        strShellFolder = DirParent(strFolder);
        if (strShellFolder.IsEmpty())
            return FALSE;
    }
    return ShortcutFinalFolder(strShellFolder, strFolder, strFinal);
}

// The "Desktop" shell folder, or the default when it cannot be read. The default also stands
// for a Shell Folders key that does not open: an empty folder would put the shortcut into the
// root of the current drive. The log holds the canonical path, as the uninstaller compares
// it; a folder without one gets no shortcut, as a link that could not be saved.
static BOOL ShortcutDesktopFolder(CString& strFolder, CString& strFinal)
{
    CString strRead = SHELL_DEFAULT_DESKTOP_DIR;
    RegReadStringValue(HKEY_CURRENT_USER, SHELL_FOLDERS_KEY, SHELL_DESKTOP_VALUE, strRead);
    return DirGetCanonicalPath(strRead, strFolder) && ShortcutFinalFolder(strFolder, strFolder, strFinal);
}

// The link's bytes, as the link object saves them into memory.
static BOOL ShortcutSaveToMemory(IPersistStream* pPersist, IStream** ppStream, ULARGE_INTEGER* pcb)
{
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, ppStream)))
        return FALSE;
    LARGE_INTEGER zero = {};
    if (pPersist->Save(*ppStream, TRUE) == S_OK && SUCCEEDED((*ppStream)->Seek(zero, STREAM_SEEK_CUR, pcb)) &&
        pcb->HighPart == 0)
        return TRUE;
    (*ppStream)->Release();
    return FALSE;
}

// Writes the link's bytes to strPath, a file opened through a checked handle. FILE_READY when
// all of them were written; FILE_ELSEWHERE when the name leads elsewhere, and nothing was.
static CCheckedFile::Result ShortcutWrite(IPersistStream* pPersist, const CString& strPath)
{
    IStream* pStream = nullptr;
    ULARGE_INTEGER cbLink;
    if (!ShortcutSaveToMemory(pPersist, &pStream, &cbLink))
        return CCheckedFile::FILE_FAILED;
    HGLOBAL hBytes = nullptr;
    CCheckedFile file;
    CCheckedFile::Result result = CCheckedFile::FILE_FAILED;
    if (SUCCEEDED(GetHGlobalFromStream(pStream, &hBytes)))
        result = file.Replace(strPath, GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL);
    if (result == CCheckedFile::FILE_READY) {
        const void* pBytes = GlobalLock(hBytes);
        DWORD cbWritten = 0;
        if (!pBytes || !WriteFile(file.GetHandle(), pBytes, cbLink.LowPart, &cbWritten, nullptr) ||
            cbWritten != cbLink.LowPart || !file.Close())
            result = CCheckedFile::FILE_FAILED;
        GlobalUnlock(hBytes);
    }
    pStream->Release();
    return result;
}

// A path of fewer than MAX_PATH characters, as the link object and the uninstaller count them.
static BOOL ShortcutFitsMaxPath(const char* pszPath)
{
    int cch = MultiByteToWideChar(CP_ACP, 0, pszPath, -1, nullptr, 0);
    return cch != 0 && cch <= MAX_PATH;
}

// Saves the link as pfnFolder's folder + "\" + pszName + ".lnk", logged before it is written and
// cut back from the log when it is not. FALSE when the link's place leads elsewhere; a link that
// was not saved otherwise is no failure. A path that does not fit MAX_PATH characters is not
// saved at all.
static BOOL ShortcutSaveInto(CSetupApp& app, IPersistStream* pPersist, const char* pszName,
                             ShortcutFolderProc pfnFolder)
{
    CString strFolder, strFinalFolder;
    if (!pfnFolder(strFolder, strFinalFolder))
        return TRUE;
    CString strFileName = g_szPathSeparator;
    strFileName += pszName;
    strFileName += SHORTCUT_EXTENSION;
    CString strPath = strFolder + strFileName;
    CString strFinalPath = strFinalFolder + strFileName;
    if (!ShortcutFitsMaxPath(strPath) || !ShortcutFitsMaxPath(strFinalPath))
        return TRUE;
    app.WriteLogRecord(LOG_SHORTCUT, LOG_ROOT_NONE, strPath);
    CCheckedFile::Result result = ShortcutWrite(pPersist, strFinalPath);
    if (result != CCheckedFile::FILE_READY)
        app.CutBackLogRecord();
    return result != CCheckedFile::FILE_ELSEWHERE;
}

// Makes the shortcut pszName + ".lnk" in pfnFolder's folder to the installed file pszFileName,
// with pszName as its description and wHotkey unless it is 0, and logs it.
// FALSE when COM or the link object failed, or the link's place leads elsewhere; a shortcut
// that was not saved otherwise is no failure. The folder is asked for only once the link
// object can be saved.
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
    pLink->SetPath(InstallDirPath(pszFileName));
    pLink->SetDescription(pszName);
    if (wHotkey)
        pLink->SetHotkey(wHotkey);

    BOOL bResult = TRUE;
    IPersistStream* pPersist = nullptr;
    if (SUCCEEDED(pLink->QueryInterface(IID_IPersistStream, (void**)&pPersist))) {
        bResult = ShortcutSaveInto(app, pPersist, pszName, pfnFolder);
        pPersist->Release();
    }
    pLink->Release();
    CoUninitialize();
    return bResult;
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

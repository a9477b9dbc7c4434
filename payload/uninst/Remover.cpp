#include "Remover.h"
#include "ProductItems.h"
#include "CompressedName.h"
#include "ProductNames.h"
#include "AnsiText.h"
#include "ShellFolders.h"
#include <objbase.h>
#include <shlobj.h>

static const char s_szRootName[] = "HKEY_LOCAL_MACHINE\\";

// A file or folder is opened to be deleted, and shared for reading only, so that it cannot
// change or move while it is checked.
static const DWORD FILE_SHARING = FILE_SHARE_READ;
static const DWORD FOLDER_SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE;
// A shortcut is read from the handle that deletes it, so that what was read is what goes.
static const DWORD SHORTCUT_ACCESS = DELETE | GENERIC_READ;
// Every shortcut the setup program saves is far smaller.
static const DWORD SHORTCUT_CAPACITY = 8192;

CRemover::CRemover(CLeftoverList& leftovers) : m_leftovers(leftovers) {}

// Reads a string value, terminated, of at most PATH_CAPACITY bytes. The error, or
// ERROR_SUCCESS.
static LONG ReadStringValue(HKEY hKey, const char* pszName, char* pszValue)
{
    DWORD dwType = 0;
    DWORD cb = PATH_CAPACITY - 1;
    LONG lResult = RegQueryValueExA(hKey, pszName, nullptr, &dwType, (BYTE*)pszValue, &cb);
    if (lResult != ERROR_SUCCESS)
        return lResult;
    if (dwType != REG_SZ)
        return ERROR_INVALID_DATA;
    pszValue[cb] = 0;
    return ERROR_SUCCESS;
}

// A shortcut below a shell folder that is a link must end where the link leads, and then down
// exactly the checked names; anywhere else at the checked path itself. Only shortcuts are
// taken through such a link: a shortcut goes only while it starts a product file anyway,
// whereas a folder below a shell folder that somebody made a link would be anybody's.
static CCheckedItem::OpenResult RemoverOpenShortcut(CCheckedItem& item, const char* pszPath,
                                                    const CShellFolders& shellFolders)
{
    WCHAR wszPath[MAX_PATH];
    WCHAR wszFinal[2 * MAX_PATH];
    if (!AnsiToWide(pszPath, wszPath, MAX_PATH) || !shellFolders.GetFinalPath(pszPath, wszFinal, 2 * MAX_PATH))
        return CCheckedItem::ITEM_ELSEWHERE;
    return item.Open(wszPath, wszFinal, SHORTCUT_ACCESS, FILE_SHARING);
}

void CRemover::RemoveAll(const CCheckedLog& log, const char* pszLogPath, CCheckedItem& productFolder)
{
    // The shell's link object reads the shortcuts; without it they are left and listed.
    HRESULT hrCom = CoInitialize(nullptr);
    for (int i = log.GetCount() - 1; i >= 0; --i) {
        const char* pszText = log.GetText(i);
        switch (log.GetKind(i)) {
        case LOG_FILE:
            RemoveFile(pszText);
            break;
        case LOG_SHORTCUT:
            RemoveShortcut(pszText, log);
            break;
        case LOG_REGKEY:
            RemoveKey(pszText, log.GetProductFolder());
            break;
        }
    }
    if (SUCCEEDED(hrCom))
        CoUninitialize();

    RemoveCompressedCopies(log);
    RemoveFile(pszLogPath);
    RemoveDirectories(log, productFolder);
}

void CRemover::RemoveFile(const char* pszPath)
{
    CCheckedItem item;
    CCheckedItem::OpenResult result = item.Open(pszPath, DELETE, FILE_SHARING);
    if (result == CCheckedItem::ITEM_GONE)
        return;
    if (result != CCheckedItem::ITEM_OPENED || !item.MarkForDeletion())
        m_leftovers.Add("", pszPath);
}

// A path as a link or a registry value gives it, in the canonical form. A server's path is
// taken as written: making it canonical would reach the server, and the setup program writes
// canonical paths anyway.
static BOOL CanonicalizeWithoutNetwork(char* pszOut, const char* pszPath)
{
    if (pszPath[0] == '\\' && pszPath[1] == '\\') {
        lstrcpynA(pszOut, pszPath, PATH_CAPACITY);
        return PathIsAbsolute(pszOut);
    }
    return PathCanonicalize(pszOut, pszPath);
}

// The file that a shell link's bytes start, canonical. FALSE for bytes that are no shell link.
static BOOL ReadShortcutTarget(const BYTE* pbLink, DWORD cbLink, char* pszTarget)
{
    IStream* pStream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &pStream)))
        return FALSE;
    LARGE_INTEGER start = {};
    BOOL bRead = FALSE;
    IShellLinkA* pLink = nullptr;
    IPersistStream* pPersist = nullptr;
    char szTarget[PATH_CAPACITY];
    if (SUCCEEDED(pStream->Write(pbLink, cbLink, nullptr)) && SUCCEEDED(pStream->Seek(start, STREAM_SEEK_SET, nullptr)) &&
        SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&pLink))) {
        if (SUCCEEDED(pLink->QueryInterface(IID_IPersistStream, (void**)&pPersist))) {
            bRead = SUCCEEDED(pPersist->Load(pStream)) &&
                    pLink->GetPath(szTarget, PATH_CAPACITY, nullptr, SLGP_RAWPATH) == S_OK &&
                    CanonicalizeWithoutNetwork(pszTarget, szTarget);
            pPersist->Release();
        }
        pLink->Release();
    }
    pStream->Release();
    return bRead;
}

// A shortcut's bytes as the setup program leaves them: a link to one of the product's files, or
// none at all, when the setup program was ended between making the file and writing it.
static BOOL IsProductShortcut(const BYTE* pbLink, DWORD cbLink, const char* pszProductFolder)
{
    char szTarget[PATH_CAPACITY];
    return cbLink == 0 || (ReadShortcutTarget(pbLink, cbLink, szTarget) && IsProductFile(szTarget, pszProductFolder));
}

// A shortcut goes only while it is one of ours. Anything else saved under its name since is
// somebody else's, and stays.
void CRemover::RemoveShortcut(const char* pszPath, const CCheckedLog& log)
{
    CCheckedItem item;
    CCheckedItem::OpenResult result = RemoverOpenShortcut(item, pszPath, log.GetShellFolders());
    if (result == CCheckedItem::ITEM_GONE)
        return;
    BYTE rgbLink[SHORTCUT_CAPACITY];
    DWORD cbLink = 0;
    if (result != CCheckedItem::ITEM_OPENED || !item.ReadAll(rgbLink, SHORTCUT_CAPACITY, &cbLink) ||
        !IsProductShortcut(rgbLink, cbLink, log.GetProductFolder()) || !item.MarkForDeletion())
        m_leftovers.Add("", pszPath);
}

// The compressed copy of an installed file has its name with the last character replaced by
// "_"; an installation that failed leaves one beside the file it meant. Only the copies of
// files that the log records are the installation's: the same names elsewhere are not.
void CRemover::RemoveCompressedCopies(const CCheckedLog& log)
{
    for (int i = 0; i < log.GetCount(); ++i) {
        if (log.GetKind(i) != LOG_FILE)
            continue;
        char szPath[PATH_CAPACITY];
        lstrcpyA(szPath, log.GetText(i));
        MakeCompressedName(szPath);
        RemoveFile(szPath);
    }
}

// A recorded key is this installation's while the value that names its files names this
// folder's (the Uninstall entry's quoted uninstaller, the App Paths entry's main program), or
// while that value is missing, as a setup program stopped before writing it leaves the key.
// Naming another folder, it belongs to another installation of the product.
static BOOL IsKeyOfThisInstallation(HKEY hKey, const char* pszKey, const char* pszProductFolder)
{
    BOOL bUninstallEntry = PathEqual(pszKey, UNINSTALL_ENTRY_KEY);
    char szExpected[PATH_CAPACITY];
    if (!PathJoin(szExpected, pszProductFolder, bUninstallEntry ? PRODUCT_UNINSTALLER_FILE : PRODUCT_MAIN_FILE))
        return FALSE;
    char szValue[PATH_CAPACITY];
    LONG lResult = ReadStringValue(hKey, bUninstallEntry ? UNINSTALL_STRING_VALUE : nullptr, szValue);
    if (lResult == ERROR_FILE_NOT_FOUND)
        return TRUE;
    if (lResult != ERROR_SUCCESS)
        return FALSE;
    char* pszPath = szValue;
    int cch = lstrlenA(szValue);
    if (bUninstallEntry) {
        // Quoted, as the setup program writes it, and nothing else.
        if (cch < 2 || szValue[0] != '"' || szValue[cch - 1] != '"')
            return FALSE;
        szValue[cch - 1] = 0;
        ++pszPath;
    }
    char szCanonical[PATH_CAPACITY];
    return CanonicalizeWithoutNetwork(szCanonical, pszPath) && PathEqual(szCanonical, szExpected);
}

// Only the recorded key itself: one that has gained subkeys holds keys that the installation
// did not make, so it stays and is listed (RegDeleteKeyA would refuse it on NT, and delete
// the whole tree on the older systems). Another installation's key is neither removed nor
// listed: it is no leftover of this one, and the user must not be sent to remove it.
void CRemover::RemoveKey(const char* pszKey, const char* pszProductFolder)
{
    HKEY hKey;
    LONG lResult = RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszKey, 0, KEY_READ, &hKey);
    if (lResult == ERROR_FILE_NOT_FOUND)
        return;
    DWORD cSubKeys = 0;
    BOOL bOurs = FALSE;
    if (lResult == ERROR_SUCCESS) {
        bOurs = IsKeyOfThisInstallation(hKey, pszKey, pszProductFolder);
        lResult = RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, &cSubKeys, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(hKey);
        if (!bOurs)
            return;
    }
    if (lResult == ERROR_SUCCESS && cSubKeys == 0)
        lResult = RegDeleteKeyA(HKEY_LOCAL_MACHINE, pszKey);
    else if (lResult == ERROR_SUCCESS)
        lResult = ERROR_ACCESS_DENIED;
    if (lResult != ERROR_SUCCESS && lResult != ERROR_FILE_NOT_FOUND)
        m_leftovers.Add(s_szRootName, pszKey);
}

// Deepest first, by the length of the canonical paths: a folder's children go before it
// whatever order the log holds them in (a reinstall's log may hold two installations').
// Newer records first among equals, as the log was written.
void CRemover::RemoveDirectories(const CCheckedLog& log, CCheckedItem& productFolder)
{
    int* pnOrder = (int*)HeapAlloc(GetProcessHeap(), 0, (log.GetCount() + 1) * sizeof(int));
    if (!pnOrder)
        return;
    int nDirectories = 0;
    for (int i = log.GetCount() - 1; i >= 0; --i) {
        if (log.GetKind(i) != LOG_DIRECTORY)
            continue;
        int nLength = lstrlenA(log.GetText(i));
        int nAt = nDirectories++;
        for (; nAt > 0 && lstrlenA(log.GetText(pnOrder[nAt - 1])) < nLength; --nAt)
            pnOrder[nAt] = pnOrder[nAt - 1];
        pnOrder[nAt] = i;
    }
    for (int n = 0; n < nDirectories; ++n) {
        const char* pszPath = log.GetText(pnOrder[n]);
        if (log.IsKept(pnOrder[n])) {
            if (GetFileAttributesA(pszPath) != INVALID_FILE_ATTRIBUTES)
                m_leftovers.Add("", pszPath);
            continue;
        }
        // The hold shares no deleting, so it ends here; the folder is opened and checked again.
        if (PathEqual(pszPath, log.GetProductFolder()))
            productFolder.Close();
        CCheckedItem item;
        CCheckedItem::OpenResult result = item.Open(pszPath, DELETE, FOLDER_SHARING);
        if (result != CCheckedItem::ITEM_GONE && (result != CCheckedItem::ITEM_OPENED || !item.MarkForDeletion()))
            m_leftovers.Add("", pszPath);
    }
    HeapFree(GetProcessHeap(), 0, pnOrder);
}

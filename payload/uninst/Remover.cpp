#include "Remover.h"
#include "ProductItems.h"
#include "CompressedName.h"
#include <objbase.h>
#include <shlobj.h>

static const char s_szRootName[] = "HKEY_LOCAL_MACHINE\\";

// What is already gone needs no removing.
static BOOL IsAlreadyGone(DWORD dwError)
{
    return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
}

CRemover::CRemover(CLeftoverList& leftovers) : m_leftovers(leftovers) {}

void CRemover::RemoveAll(const CCheckedLog& log, const char* pszLogPath, const char* pszProgramPath)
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
            RemoveShortcut(pszText, log.GetProductFolder());
            break;
        case LOG_REGKEY:
            RemoveKey(pszText);
            break;
        }
    }
    if (SUCCEEDED(hrCom))
        CoUninitialize();

    RemoveCompressedCopies(log.GetProductFolder());
    RemoveFile(pszLogPath);
    RemoveFile(pszProgramPath);

    // Children were logged after their parents, so newest first empties each before its parent.
    for (int i = log.GetCount() - 1; i >= 0; --i) {
        if (log.GetKind(i) == LOG_DIRECTORY)
            RemoveEmptyDirectory(log.GetText(i));
    }
}

void CRemover::RemoveFile(const char* pszPath)
{
    if (!DeleteFileA(pszPath) && !IsAlreadyGone(GetLastError()))
        m_leftovers.Add("", pszPath);
}

// The file a shell link starts, canonical. FALSE for a file that is no shell link.
static BOOL ReadShortcutTarget(const char* pszPath, char* pszTarget)
{
    WCHAR wszPath[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, pszPath, -1, wszPath, MAX_PATH))
        return FALSE;
    IShellLinkA* pLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&pLink)))
        return FALSE;
    BOOL bRead = FALSE;
    IPersistFile* pFile = nullptr;
    char szTarget[PATH_CAPACITY];
    if (SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, (void**)&pFile))) {
        bRead = SUCCEEDED(pFile->Load(wszPath, STGM_READ)) &&
                pLink->GetPath(szTarget, PATH_CAPACITY, nullptr, SLGP_RAWPATH) == S_OK &&
                PathCanonicalize(pszTarget, szTarget);
        pFile->Release();
    }
    pLink->Release();
    return bRead;
}

// A shortcut goes only while it is one of ours: a link to one of the product's files. Anything
// else saved under its name since is somebody else's, and stays.
void CRemover::RemoveShortcut(const char* pszPath, const char* pszProductFolder)
{
    if (GetFileAttributesA(pszPath) == INVALID_FILE_ATTRIBUTES && IsAlreadyGone(GetLastError()))
        return;
    char szTarget[PATH_CAPACITY];
    if (ReadShortcutTarget(pszPath, szTarget) && IsProductFile(szTarget, pszProductFolder))
        RemoveFile(pszPath);
    else
        m_leftovers.Add("", pszPath);
}

// An installation that failed leaves a compressed copy, unrecorded, beside the files.
void CRemover::RemoveCompressedCopies(const char* pszProductFolder)
{
    for (int i = 0; i < PRODUCT_FILE_COUNT; ++i) {
        char szPath[PATH_CAPACITY];
        if (!PathJoin(szPath, pszProductFolder, GetProductFileName(i)))
            continue;
        MakeCompressedName(szPath);
        RemoveFile(szPath);
    }
}

// Only the recorded key itself: one that has gained subkeys holds keys that the installation
// did not make, so it stays (RegDeleteKeyA would refuse it on NT, and delete the whole
// tree on the older systems).
void CRemover::RemoveKey(const char* pszKey)
{
    HKEY hKey;
    LONG lResult = RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszKey, 0, KEY_READ, &hKey);
    if (lResult == ERROR_FILE_NOT_FOUND)
        return;
    DWORD cSubKeys = 0;
    if (lResult == ERROR_SUCCESS) {
        lResult = RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, &cSubKeys, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(hKey);
    }
    if (lResult == ERROR_SUCCESS && cSubKeys == 0)
        lResult = RegDeleteKeyA(HKEY_LOCAL_MACHINE, pszKey);
    else if (lResult == ERROR_SUCCESS)
        lResult = ERROR_ACCESS_DENIED;
    if (lResult != ERROR_SUCCESS && lResult != ERROR_FILE_NOT_FOUND)
        m_leftovers.Add(s_szRootName, pszKey);
}

// RemoveDirectoryA removes only an empty directory: one that holds anything stays whole.
void CRemover::RemoveEmptyDirectory(const char* pszPath)
{
    if (!RemoveDirectoryA(pszPath) && !IsAlreadyGone(GetLastError()))
        m_leftovers.Add("", pszPath);
}

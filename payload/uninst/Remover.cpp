#include "Remover.h"

static const char s_szRootName[] = "HKEY_LOCAL_MACHINE\\";

// What is already gone needs no removing.
static BOOL IsAlreadyGone(DWORD dwError)
{
    return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
}

CRemover::CRemover(CLeftoverList& leftovers) : m_leftovers(leftovers) {}

void CRemover::RemoveAll(const CLogFile& log, const char* pszLogPath, const char* pszProgramPath)
{
    char szText[MAX_PATH];
    for (int i = log.GetCount() - 1; i >= 0; --i) {
        log.GetText(i, szText);
        switch (log.GetKind(i)) {
        case LOG_FILE:
        case LOG_SHORTCUT:
            RemoveFile(szText);
            break;
        case LOG_REGKEY:
            RemoveKey(szText);
            break;
        }
    }

    RemoveFile(pszLogPath);
    RemoveFile(pszProgramPath);

    // Children were logged after their parents, so newest first empties each before its parent.
    for (int i = log.GetCount() - 1; i >= 0; --i) {
        if (log.GetKind(i) == LOG_DIRECTORY) {
            log.GetText(i, szText);
            RemoveEmptyDirectory(szText);
        }
    }
}

void CRemover::RemoveFile(const char* pszPath)
{
    if (!DeleteFileA(pszPath) && !IsAlreadyGone(GetLastError()))
        m_leftovers.Add("", pszPath);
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

// The directory operations shared by the wizard's checks and the installation.
#include "SetupApp.h"
#include "Directories.h"
#include "UninstallLog.h"

#ifndef FILE_ATTRIBUTE_INTEGRITY_STREAM
#define FILE_ATTRIBUTE_INTEGRITY_STREAM 0x00008000
#endif
#ifndef FILE_ATTRIBUTE_NO_SCRUB_DATA
#define FILE_ATTRIBUTE_NO_SCRUB_DATA 0x00020000
#endif

// Storage only: a compressed, encrypted or unindexed NTFS drive, or ReFS, sets these on every
// folder it holds, and the folder is used exactly as any other.
static const DWORD DIR_STORAGE_ATTRIBUTES = FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_COMPRESSED |
                                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ENCRYPTED |
                                            FILE_ATTRIBUTE_INTEGRITY_STREAM | FILE_ATTRIBUTE_NO_SCRUB_DATA;

int DirFindLastBackslash(const char* psz)
{
    int nLast = -1;
    for (const char* p = psz; *p; p = CharNextA(p)) {
        if (*p == '\\')
            nLast = (int)(p - psz);
    }
    return nLast;
}

BOOL DirIsPlainAttributeWord(DWORD dwAttributes)
{
    return (dwAttributes & ~DIR_STORAGE_ATTRIBUTES) == FILE_ATTRIBUTE_DIRECTORY;
}

BOOL DirHasDirectoryBit(const char* psz)
{
    DWORD dwAttributes = GetFileAttributesA(psz);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

static CString DirParent(const CString& strPath)
{
    int nLast = DirFindLastBackslash(strPath);
    return nLast >= 0 ? strPath.Left(nLast) : CString();
}

// How many levels at the end of strPath are not existing directories.
static int DirCountMissingLevels(CString strPath)
{
    int nMissing = 0;
    while (!strPath.IsEmpty() && !DirHasDirectoryBit(strPath)) {
        ++nMissing;
        strPath = DirParent(strPath);
    }
    return nMissing;
}

int DirCharCount(const char* psz)
{
    return MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0) - 1;
}

// Two bytes a character hold any full path of the ANSI code page that is shorter than MAX_PATH.
static const DWORD DIR_FULL_PATH_BYTES = 2 * MAX_PATH;

BOOL DirGetFullPath(const char* psz, CString& strFullPath)
{
    char* pszFilePart;
    DWORD cb = GetFullPathNameA(psz, DIR_FULL_PATH_BYTES, strFullPath.GetBuffer(DIR_FULL_PATH_BYTES),
                                &pszFilePart);
    BOOL bMade = cb != 0 && cb < DIR_FULL_PATH_BYTES;
    strFullPath.ReleaseBuffer(bMade ? (int)cb : 0);
    return bMade && DirCharCount(strFullPath) < MAX_PATH;
}

static BOOL DirHasWildcard(const char* psz)
{
    for (const char* p = psz; *p; p = CharNextA(p)) {
        if (*p == '*' || *p == '?')
            return TRUE;
    }
    return FALSE;
}

BOOL CSetupApp::IsDirectory(CString strPath)
{
    // A directory search would answer for a pattern's first match, which makes
    // "C:\Prog*" look like a directory that the installation then cannot use.
    if (DirHasWildcard(strPath))
        return FALSE;
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(strPath, &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL bResult = DirIsPlainAttributeWord(fd.dwFileAttributes);
    FindClose(hFind);
    return bResult;
}

int CSetupApp::CreateDirectoryChain(CString strPath, BOOL bLog, PSECURITY_DESCRIPTOR pDescriptor)
{
    int nCount = 0;
    // Split only beyond the third byte, so that a drive such as "C:" is never passed on.
    int nLast = DirFindLastBackslash(strPath);
    if (nLast > 2)
        nCount += CreateDirectoryChain(strPath.Left(nLast), bLog, pDescriptor);

    SECURITY_ATTRIBUTES sa = {sizeof sa, pDescriptor, TRUE};
    if (CreateDirectoryA(strPath, &sa)) {
        ++nCount;
        if (bLog)
            WriteLogRecord(LOG_DIRECTORY, LOG_ROOT_NONE, strPath);
    }
    return nCount;
}

void CSetupApp::RemoveDirectoryLevels(CString strPath, int nLevels)
{
    for (int i = 0; i < nLevels; ++i) {
        RemoveDirectoryA(strPath);
        strPath = DirParent(strPath);
    }
}

BOOL CSetupApp::TrialCreateDirectory(CString strPath)
{
    // On the path as typed, "A\..\B" would make A, which the removal below never reaches: the
    // trial works on the canonical path, which names each level once.
    CString strFullPath;
    if (!DirGetFullPath(strPath, strFullPath))
        return FALSE;
    // Only the levels that were missing are removed again. The chain's count cannot tell which
    // those are: Wine's CreateDirectoryA says TRUE for a device name such as "...\NUL" and
    // makes nothing, so counting upwards reached a folder of the user's.
    int nMissing = DirCountMissingLevels(strFullPath);
    if (CreateDirectoryChain(strFullPath, FALSE) < 1)
        return FALSE;
    // When only the upper levels could be made (the last name is invalid, say), the directory
    // itself cannot be created.
    BOOL bMade = DirHasDirectoryBit(strFullPath);
    RemoveDirectoryLevels(strFullPath, nMissing);
    return bMade;
}

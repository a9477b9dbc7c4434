// The directory operations shared by the wizard's checks and the installation.
#include "SetupApp.h"
#include "Directories.h"
#include "Product.h"
#include "UninstallLogFormat.h"
#include "Paths.h"
#include "CheckedItem.h"
#include "AnsiText.h"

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

// Byte offset of the last whole "\" in psz, or -1.
static int DirLastSeparatorOffset(const char* psz)
{
    return (int)(PathGetName(psz) - psz) - 1;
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

CString DirParent(const CString& strPath)
{
    int nLast = DirLastSeparatorOffset(strPath);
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

CString DirJoin(const CString& strDir, const char* pszName) { return strDir + g_szPathSeparator + pszName; }

BOOL DirGetFullPath(const char* psz, CString& strFullPath)
{
    char* pszFilePart;
    DWORD cb = GetFullPathNameA(psz, PATH_CAPACITY, strFullPath.GetBuffer(PATH_CAPACITY), &pszFilePart);
    BOOL bMade = cb != 0 && cb < (DWORD)PATH_CAPACITY;
    strFullPath.ReleaseBuffer(bMade ? (int)cb : 0);
    return bMade;
}

BOOL DirGetCanonicalPath(const char* psz, CString& strPath)
{
    CString strDirectory = psz;
    // A whole "\" at the end, never the trail byte of a double-byte character.
    if (!strDirectory.IsEmpty() && *PathGetName(strDirectory) == 0)
        strDirectory = strDirectory.Left(strDirectory.GetLength() - 1);
    char szCanonical[PATH_CAPACITY];
    if (!PathCanonicalize(szCanonical, strDirectory))
        return FALSE;
    strPath = szCanonical;
    return TRUE;
}

static BOOL DirHasWildcard(const char* psz)
{
    for (const char* p = psz; *p; p = CharNextA(p)) {
        if (*p == '*' || *p == '?')
            return TRUE;
    }
    return FALSE;
}

BOOL CSetupApp::IsDirectory(const CString& strPath)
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

int CSetupApp::CreateDirectoryChain(const CString& strPath, BOOL bLog, PSECURITY_DESCRIPTOR pDescriptor)
{
    int nCount = 0;
    // Split only beyond the third byte, so that a drive such as "C:" is never passed on.
    int nLast = DirLastSeparatorOffset(strPath);
    if (nLast > 2)
        nCount += CreateDirectoryChain(strPath.Left(nLast), bLog, pDescriptor);

    // Only a level that is missing is logged, before it is made: a level that exists is never
    // named, not even for a moment.
    BOOL bLogged = bLog && GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES;
    if (bLogged)
        WriteLogRecord(LOG_DIRECTORY, LOG_ROOT_NONE, strPath);
    SECURITY_ATTRIBUTES sa = {sizeof sa, pDescriptor, TRUE};
    if (CreateDirectoryA(strPath, &sa))
        ++nCount;
    else if (bLogged)
        CutBackLogRecord();
    return nCount;
}

// A path as Wine makes it on the host, whose file system holds 255 bytes of UTF-8 in a name:
// Wine cuts a longer name after its last whole character that fits, and says it made it
// (Windows refuses such a name instead). Each name of pwszPath is cut in place.
static const int HOST_NAME_CAPACITY = 255;
static void DirCutToHostNames(WCHAR* pwszPath)
{
    WCHAR* pwszOut = pwszPath;
    for (const WCHAR* pwszName = pwszPath; *pwszName;) {
        int cchName = 0;
        while (pwszName[cchName] && pwszName[cchName] != L'\\')
            ++cchName;
        int cch = cchName;
        while (cch > 0 && WideCharToMultiByte(CP_UTF8, 0, pwszName, cch, nullptr, 0, nullptr, nullptr) > HOST_NAME_CAPACITY)
            --cch;
        // Never between the halves of a surrogate pair.
        if (cch < cchName && cch > 0 && IS_HIGH_SURROGATE(pwszName[cch - 1]))
            --cch;
        for (int i = 0; i < cch; ++i)
            *pwszOut++ = pwszName[i];
        pwszName += cchName;
        if (*pwszName)
            *pwszOut++ = *pwszName++;
    }
    *pwszOut = 0;
}

// Removes the directory psz (canonical, its own final path), if empty, through a handle that
// holds it as itself: under Wine, RemoveDirectoryA on a link removes the link's target, an
// empty folder of somebody else's. A level whose names Wine cut is found at the cut names.
static void DirRemoveLevel(const char* psz)
{
    WCHAR wszPath[MAX_PATH];
    WCHAR wszHostName[MAX_PATH];
    if (!AnsiToWide(psz, wszPath, MAX_PATH))
        return;
    CopyMemory(wszHostName, wszPath, sizeof wszPath);
    DirCutToHostNames(wszHostName);
    CCheckedItem level;
    if (level.Open(wszPath, wszHostName, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE) == CCheckedItem::ITEM_OPENED &&
        level.IsDirectory())
        level.MarkForDeletion();
}

void CSetupApp::RemoveDirectoryLevels(CString strPath, int nLevels)
{
    for (int i = 0; i < nLevels; ++i) {
        DirRemoveLevel(strPath);
        strPath = DirParent(strPath);
    }
}

// Moves strLevel's last name to the front of strBelow ("\name..."). FALSE at a drive's root,
// or for a path without a "\".
static BOOL DirStepUp(CString& strLevel, CString& strBelow)
{
    int nLast = DirLastSeparatorOffset(strLevel);
    if (nLast < 0 || *PathGetName(strLevel) == 0)
        return FALSE;
    strBelow = CString((const char*)strLevel + nLast) + strBelow;
    strLevel = strLevel.Left(nLast);
    // "C:" alone names the drive's current folder: its root is "C:\".
    if (strLevel.GetLength() == 2 && strLevel[1] == ':')
        strLevel += '\\';
    return TRUE;
}

// Steps strLevel up to the nearest of its levels that exists; FALSE when none does.
static BOOL DirStepUpToExisting(CString& strLevel, CString& strBelow)
{
    while (!DirHasDirectoryBit(strLevel)) {
        if (!DirStepUp(strLevel, strBelow))
            return FALSE;
    }
    return TRUE;
}

// The directory is there under the very names of strPath, level by level, as the uninstaller
// will require of what the log names. Wine cuts a name that the host's file system cannot hold
// (more than 255 bytes of UTF-8: 86 double-byte characters do) and reports success; the cut
// folder is then no level of the system's long path.
static BOOL DirHasItsNames(const char* psz)
{
    char szLong[PATH_CAPACITY];
    DWORD cch = GetLongPathNameA(psz, szLong, PATH_CAPACITY);
    return cch != 0 && cch < (DWORD)PATH_CAPACITY && PathEqual(szLong, psz);
}

BOOL CSetupApp::TrialCreateDirectory(const CString& strPath)
{
    // On the path as typed, "A\..\B" would make A, which the removal below never reaches: the
    // trial works on the canonical path, which names each level once, and in its final form, as
    // the installation makes it: the levels it removes are then each their own final path.
    CString strFullPath, strFinal;
    if (!DirGetCanonicalPath(strPath, strFullPath))
        return FALSE;
    if (DirGetFinalForm(strFullPath, strFinal))
        strFullPath = strFinal;
    // Only the levels that were missing are removed again. The chain's count cannot tell which
    // those are: Wine's CreateDirectoryA says TRUE for a device name such as "...\NUL" and
    // makes nothing, so counting upwards reached a folder of the user's.
    int nMissing = DirCountMissingLevels(strFullPath);
    if (CreateDirectoryChain(strFullPath, FALSE) < 1)
        return FALSE;
    // When only the upper levels could be made (the last name is invalid, say), the directory
    // itself cannot be created; nor can it when what was made bears other names.
    BOOL bMade = DirHasDirectoryBit(strFullPath) && DirHasItsNames(strFullPath);
    RemoveDirectoryLevels(strFullPath, nMissing);
    return bMade;
}

BOOL DirGetFinalPath(const char* psz, CString& strFinal)
{
    WCHAR wszPath[MAX_PATH];
    WCHAR wszFinal[MAX_PATH];
    if (!AnsiToWide(psz, wszPath, MAX_PATH) || !CCheckedItem::ReadFollowedFinalPath(wszPath, wszFinal, MAX_PATH))
        return FALSE;
    char szFinal[PATH_CAPACITY];
    if (!WideToAnsiExactly(wszFinal, szFinal, PATH_CAPACITY))
        return FALSE;
    strFinal = szFinal;
    // A drive's root is the one folder whose final path ends in "\"; a path held never does.
    if (*PathGetName(strFinal) == 0)
        strFinal = strFinal.Left(strFinal.GetLength() - 1);
    return TRUE;
}

BOOL DirGetFinalForm(const char* psz, CString& strFinal)
{
    CString strLevel = psz, strBelow, strLevelFinal;
    if (!DirStepUp(strLevel, strBelow) || !DirStepUpToExisting(strLevel, strBelow) ||
        !DirGetFinalPath(strLevel, strLevelFinal))
        return FALSE;
    return DirGetCanonicalPath(strLevelFinal + strBelow, strFinal);
}

#include "Paths.h"
#include <string.h>

int PathCharCount(const char* pch, int cb)
{
    return cb ? MultiByteToWideChar(CP_ACP, 0, pch, cb, nullptr, 0) : 0;
}

BOOL PathJoin(char* pszOut, const char* pszDir, const char* pszName)
{
    int cchDir = lstrlenA(pszDir);
    int cchName = lstrlenA(pszName);
    if (cchDir + 1 + cchName >= PATH_CAPACITY)
        return FALSE;
    lstrcpyA(pszOut, pszDir);
    pszOut[cchDir] = '\\';
    lstrcpyA(pszOut + cchDir + 1, pszName);
    return TRUE;
}

// Whole characters only: a double-byte character's trail byte may equal '\'.
static const char* PathFindLastSeparator(const char* pszPath)
{
    const char* pszLastSeparator = nullptr;
    for (const char* p = pszPath; *p; p = CharNextA(p)) {
        if (*p == '\\')
            pszLastSeparator = p;
    }
    return pszLastSeparator;
}

BOOL PathGetFolder(char* pszOut, const char* pszPath)
{
    const char* pszLastSeparator = PathFindLastSeparator(pszPath);
    if (!pszLastSeparator)
        return FALSE;
    lstrcpynA(pszOut, pszPath, (int)(pszLastSeparator - pszPath) + 1);
    return TRUE;
}

const char* PathGetName(const char* pszPath)
{
    const char* pszLastSeparator = PathFindLastSeparator(pszPath);
    return pszLastSeparator ? pszLastSeparator + 1 : pszPath;
}

static BOOL PathHasDriveLetter(const char* pszPath)
{
    char chDrive = pszPath[0];
    return ((chDrive >= 'A' && chDrive <= 'Z') || (chDrive >= 'a' && chDrive <= 'z')) && pszPath[1] == ':';
}

BOOL PathIsAbsolute(const char* pszPath)
{
    if (PathHasDriveLetter(pszPath))
        return pszPath[2] == '\\';
    return pszPath[0] == '\\' && pszPath[1] == '\\' && pszPath[2] && pszPath[2] != '\\';
}

// "\\?\" and "\\.\" pass the system's checks and rules by, and reach devices.
static BOOL PathIsDeviceForm(const char* pszPath)
{
    return pszPath[0] == '\\' && pszPath[1] == '\\' && (pszPath[2] == '?' || pszPath[2] == '.') &&
           (pszPath[3] == '\\' || pszPath[3] == '/');
}

static BOOL PathHasStream(const char* pszPath)
{
    for (const char* p = PathHasDriveLetter(pszPath) ? pszPath + 2 : pszPath; *p; p = CharNextA(p)) {
        if (*p == ':')
            return TRUE;
    }
    return FALSE;
}

// The colon is the stream check's.
static BOOL PathIsForbiddenChar(char ch)
{
    return (unsigned char)ch < ' ' || ch == '*' || ch == '?' || ch == '"' || ch == '<' || ch == '>' ||
           ch == '|' || ch == '/';
}

// Drive or share, then components that are neither empty nor end in a dot or a space, of
// characters that a file name may hold.
static BOOL PathHasSoundComponents(const char* pszPath)
{
    if (!PathIsAbsolute(pszPath))
        return FALSE;
    const char* p = PathHasDriveLetter(pszPath) ? pszPath + 3 : pszPath + 2;
    char chPrevious = '\\';
    for (; *p; p = CharNextA(p)) {
        if (*p == '\\' && (chPrevious == '\\' || chPrevious == '.' || chPrevious == ' '))
            return FALSE;
        if (PathIsForbiddenChar(*p))
            return FALSE;
        chPrevious = *p;
    }
    return chPrevious != '.' && chPrevious != ' ' && (chPrevious != '\\' || p == pszPath + 3);
}

PathFault PathCheckForm(const char* pszPath)
{
    if (PathIsDeviceForm(pszPath))
        return PATH_DEVICE_FORM;
    if (PathHasStream(pszPath))
        return PATH_STREAM;
    return PathHasSoundComponents(pszPath) ? PATH_IN_FORM : PATH_NOT_IN_FORM;
}

// Short names become long ones as far as the path exists: the deepest level that does takes
// its long form, and the names below it, which do not exist, stay as they are.
static void PathExpandShortNames(char* pszPath)
{
    char szLevel[PATH_CAPACITY];
    char szLong[PATH_CAPACITY];
    lstrcpyA(szLevel, pszPath);
    for (;;) {
        DWORD cch = GetLongPathNameA(szLevel, szLong, PATH_CAPACITY);
        int cchLevel = lstrlenA(szLevel);
        if (cch != 0 && cch < (DWORD)PATH_CAPACITY) {
            if ((int)cch + lstrlenA(pszPath + cchLevel) < PATH_CAPACITY) {
                lstrcatA(szLong, pszPath + cchLevel);
                lstrcpyA(pszPath, szLong);
            }
            return;
        }
        const char* pszSeparator = PathFindLastSeparator(szLevel);
        if (!pszSeparator || pszSeparator - szLevel <= 2)
            return;
        szLevel[pszSeparator - szLevel] = 0;
    }
}

BOOL PathCanonicalize(char* pszOut, const char* pszPath)
{
    // Only the components may fall short of the form here, for the full path resolves "..",
    // "/" and dots; a device form stays one (measured with Wine 8), and the full path's check
    // refuses it. A stream is refused on the raw text, as a ".." after it takes its component
    // away: "X:\A\B:s\..\C" becomes "X:\A\C".
    if (!PathIsAbsolute(pszPath) || PathCheckForm(pszPath) == PATH_STREAM)
        return FALSE;
    char* pszFilePart;
    DWORD cch = GetFullPathNameA(pszPath, PATH_CAPACITY, pszOut, &pszFilePart);
    if (cch == 0 || cch >= (DWORD)PATH_CAPACITY || PathCheckForm(pszOut) != PATH_IN_FORM)
        return FALSE;
    PathExpandShortNames(pszOut);
    return PathCheckForm(pszOut) == PATH_IN_FORM;
}

// Case is folded by the system's character tables, then the bytes are compared as they are:
// a linguistic comparison would take some different names for the same.
static int PathFoldCase(char* pszOut, const char* pszPath)
{
    lstrcpynA(pszOut, pszPath, PATH_CAPACITY);
    int cch = lstrlenA(pszOut);
    CharUpperBuffA(pszOut, (DWORD)cch);
    return cch;
}

static BOOL PathSameBytes(const char* pch1, const char* pch2, int cb)
{
    while (cb-- > 0)
        if (*pch1++ != *pch2++)
            return FALSE;
    return TRUE;
}

BOOL PathEqual(const char* psz1, const char* psz2)
{
    char sz1[PATH_CAPACITY];
    char sz2[PATH_CAPACITY];
    int cch1 = PathFoldCase(sz1, psz1);
    int cch2 = PathFoldCase(sz2, psz2);
    return cch1 == cch2 && PathSameBytes(sz1, sz2, cch1);
}

// The bytes of "\\server\share" that begin pszPath: 0 for a path on a drive, -1 for a server
// path without a share.
static int PathShareLength(const char* pszPath)
{
    if (pszPath[0] != '\\' || pszPath[1] != '\\')
        return 0;
    const char* pszServerEnd = pszPath + 2;
    while (*pszServerEnd && *pszServerEnd != '\\')
        pszServerEnd = CharNextA(pszServerEnd);
    if (pszServerEnd == pszPath + 2 || !*pszServerEnd)
        return -1;
    const char* pszShareEnd = pszServerEnd + 1;
    while (*pszShareEnd && *pszShareEnd != '\\')
        pszShareEnd = CharNextA(pszShareEnd);
    return pszShareEnd == pszServerEnd + 1 ? -1 : (int)(pszShareEnd - pszPath);
}

BOOL PathIsOnShareOf(const char* pszPath, const char* pszFolder)
{
    int cchShare = PathShareLength(pszPath);
    if (cchShare == 0)
        return TRUE;
    if (cchShare < 0 || cchShare != PathShareLength(pszFolder))
        return FALSE;
    char szShare[PATH_CAPACITY];
    char szFolderShare[PATH_CAPACITY];
    PathFoldCase(szShare, pszPath);
    PathFoldCase(szFolderShare, pszFolder);
    return PathSameBytes(szShare, szFolderShare, cchShare);
}

BOOL PathIsSameOrAncestor(const char* pszDir, const char* pszPath)
{
    char szDir[PATH_CAPACITY];
    char szPath[PATH_CAPACITY];
    int cchDir = PathFoldCase(szDir, pszDir);
    int cchPath = PathFoldCase(szPath, pszPath);
    if (cchDir > cchPath || !PathSameBytes(szDir, szPath, cchDir))
        return FALSE;
    // The folder must end where a whole character of the path ends, at a separator; a drive's
    // root "X:\" ends with its own.
    const char* p = szPath;
    while (*p && p - szPath < cchDir)
        p = CharNextA(p);
    BOOL bDriveRoot = cchDir == 3 && PathHasDriveLetter(szDir);
    return p - szPath == cchDir && (*p == 0 || *p == '\\' || bDriveRoot);
}

/*
 * Builds, splits and tests ANSI path strings by their text alone, and asks the system for this
 * program's own path.
 */
#include "Paths.h"

BOOL PathJoin(char* pszOut, const char* pszDir, const char* pszName)
{
    int cchDir = lstrlenA(pszDir);
    int cchName = lstrlenA(pszName);
    if (cchDir + 1 + cchName >= MAX_PATH)
        return FALSE;
    lstrcpyA(pszOut, pszDir);
    pszOut[cchDir] = '\\';
    lstrcpyA(pszOut + cchDir + 1, pszName);
    return TRUE;
}

BOOL PathGetFolder(char* pszOut, const char* pszPath)
{
    // Whole characters only: a double-byte character's trail byte may equal '\'.
    const char* pszLastSeparator = nullptr;
    for (const char* p = pszPath; *p; p = CharNextA(p)) {
        if (*p == '\\')
            pszLastSeparator = p;
    }
    if (!pszLastSeparator)
        return FALSE;
    // The count includes the terminator: "C:\A\b.txt" has its last backslash at 4, so 5 gives
    // "C:\A"; "C:\x" gives "C:".
    lstrcpynA(pszOut, pszPath, (int)(pszLastSeparator - pszPath) + 1);
    return TRUE;
}

BOOL PathIsAbsolute(const char* pszPath)
{
    char chDrive = pszPath[0];
    BOOL bDriveLetter = (chDrive >= 'A' && chDrive <= 'Z') || (chDrive >= 'a' && chDrive <= 'z');
    if (bDriveLetter)
        return pszPath[1] == ':' && pszPath[2] == '\\';
    return pszPath[0] == '\\' && pszPath[1] == '\\' && pszPath[2] && pszPath[2] != '\\';
}

BOOL PathOfThisProgram(char* pszOut)
{
    // A path cut short returns the full buffer size, so MAX_PATH itself counts as failure.
    DWORD cch = GetModuleFileNameA(nullptr, pszOut, MAX_PATH);
    return cch != 0 && cch < MAX_PATH;
}

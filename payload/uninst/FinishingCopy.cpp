#include "FinishingCopy.h"
#include "Paths.h"

static const char s_szFinishSwitch[] = "/finish ";
static const char s_szTempPrefix[] = "~tu";
static const char s_szCopyName[] = "UnInst.exe";
static const int MAX_FOLDER_ATTEMPTS = 10;

// A folder that did not exist before, so nobody else has put anything in it: the temporary
// name the system makes unique is taken over as a directory.
static BOOL CreatePrivateTempFolder(char* pszFolder)
{
    char szTempDir[MAX_PATH];
    DWORD cch = GetTempPathA(MAX_PATH, szTempDir);
    if (cch == 0 || cch >= MAX_PATH)
        return FALSE;
    for (int nAttempt = 0; nAttempt < MAX_FOLDER_ATTEMPTS; ++nAttempt) {
        if (!GetTempFileNameA(szTempDir, s_szTempPrefix, 0, pszFolder))
            return FALSE;
        DeleteFileA(pszFolder);
        if (CreateDirectoryA(pszFolder, nullptr))
            return TRUE;
    }
    return FALSE;
}

static BOOL StartCopy(const char* pszCopyPath, const char* pszFolder, const char* pszProgramPath)
{
    // Waiting needs nothing more than SYNCHRONIZE; the duplicate is the one handle inherited.
    HANDLE hOriginal;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &hOriginal,
                         SYNCHRONIZE, TRUE, 0))
        return FALSE;
    char szCommandLine[2 * MAX_PATH + 40];
    wsprintfA(szCommandLine, "\"%s\" %s%lu \"%s\"", pszCopyPath, s_szFinishSwitch,
              (unsigned long)(ULONG_PTR)hOriginal, pszProgramPath);

    // The application is named in full, and the copy runs in its own folder, so that it holds
    // no installation folder open as its current directory.
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    BOOL bStarted = CreateProcessA(pszCopyPath, szCommandLine, nullptr, nullptr, TRUE, 0, nullptr,
                                   pszFolder, &si, &pi);
    CloseHandle(hOriginal);
    if (!bStarted)
        return FALSE;
    // The user has just answered the confirmation: the copy's boxes may come to the front.
    AllowSetForegroundWindow(pi.dwProcessId);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return TRUE;
}

BOOL StartFinishingCopy(const char* pszProgramPath)
{
    char szFolder[MAX_PATH];
    if (!CreatePrivateTempFolder(szFolder))
        return FALSE;
    char szCopyPath[MAX_PATH];
    if (PathJoin(szCopyPath, szFolder, s_szCopyName) && CopyFileA(pszProgramPath, szCopyPath, TRUE)) {
        if (StartCopy(szCopyPath, szFolder, pszProgramPath))
            return TRUE;
        DeleteFileA(szCopyPath);
    }
    RemoveDirectoryA(szFolder);
    return FALSE;
}

// Past the program's own name, quoted or not, and the blanks after it.
static const char* SkipProgramName(const char* psz)
{
    if (*psz == '"') {
        ++psz;
        while (*psz && *psz != '"')
            ++psz;
        if (*psz)
            ++psz;
    } else {
        while (*psz && *psz != ' ' && *psz != '\t')
            ++psz;
    }
    while (*psz == ' ' || *psz == '\t')
        ++psz;
    return psz;
}

BOOL ParseFinishingCommandLine(HANDLE* phOriginal, char* pszProgramPath)
{
    const char* psz = SkipProgramName(GetCommandLineA());
    int cchSwitch = lstrlenA(s_szFinishSwitch);
    if (CompareStringA(LOCALE_INVARIANT, 0, psz, cchSwitch, s_szFinishSwitch, cchSwitch) != CSTR_EQUAL)
        return FALSE;
    psz += cchSwitch;

    ULONG_PTR uHandle = 0;
    if (*psz < '0' || *psz > '9')
        return FALSE;
    while (*psz >= '0' && *psz <= '9')
        uHandle = uHandle * 10 + (ULONG_PTR)(*psz++ - '0');

    // Then exactly one quoted full path, and nothing after it.
    if (psz[0] != ' ' || psz[1] != '"')
        return FALSE;
    psz += 2;
    const char* pszEnd = psz;
    while (*pszEnd && *pszEnd != '"')
        ++pszEnd;
    int cchPath = (int)(pszEnd - psz);
    if (*pszEnd != '"' || pszEnd[1] != 0 || cchPath == 0 || cchPath >= MAX_PATH)
        return FALSE;
    lstrcpynA(pszProgramPath, psz, cchPath + 1);
    *phOriginal = (HANDLE)uHandle;
    return PathIsAbsolute(pszProgramPath);
}

// A delete scheduled for the next start is the system's own way to remove a file that is
// still running; the file goes before its folder, as the entries are carried out in order.
void ScheduleOwnDeletion()
{
    char szSelf[MAX_PATH];
    char szFolder[MAX_PATH];
    if (!PathOfThisProgram(szSelf) || !PathGetFolder(szFolder, szSelf))
        return;
    MoveFileExA(szSelf, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    MoveFileExA(szFolder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

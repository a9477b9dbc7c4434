#include "FinishingCopy.h"
#include "Paths.h"
#include "ProductNames.h"
#include <tlhelp32.h>

static const char s_szFinishSwitch[] = "/finish ";
static const char s_szTempPrefix[] = "~tu";
static const char s_szCopyName[] = PRODUCT_UNINSTALLER_FILE;
static const int MAX_FOLDER_ATTEMPTS = 10;
// The original is gone within moments of starting its copy; one that is still running after
// this is not ending, and the copy gives up.
static const DWORD ORIGINAL_EXIT_TIMEOUT_MS = 30000;

// A folder that did not exist before, so nobody else has put anything in it: the temporary
// name the system makes unique is taken over as a directory.
static BOOL CreatePrivateTempFolder(char* pszFolder)
{
    char szTempDir[PATH_CAPACITY];
    DWORD cch = GetTempPathA(PATH_CAPACITY, szTempDir);
    if (cch == 0 || cch >= (DWORD)PATH_CAPACITY)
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
    // The copy waits on the handle and asks which process it is; the duplicate is the one
    // handle inherited.
    HANDLE hOriginal;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &hOriginal,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0))
        return FALSE;
    char szCommandLine[2 * PATH_CAPACITY + 40];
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
    char szFolder[PATH_CAPACITY];
    if (!CreatePrivateTempFolder(szFolder))
        return FALSE;
    char szCopyPath[PATH_CAPACITY];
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
    if (*pszEnd != '"' || pszEnd[1] != 0 || cchPath == 0 || cchPath >= PATH_CAPACITY)
        return FALSE;
    char szGiven[PATH_CAPACITY];
    lstrcpynA(szGiven, psz, cchPath + 1);
    *phOriginal = (HANDLE)uHandle;
    // The path decides which folder's log is read and which program goes with it.
    return PathCanonicalize(pszProgramPath, szGiven) && PathEqual(PathGetName(pszProgramPath), s_szCopyName);
}

static DWORD GetParentProcessId()
{
    DWORD dwParent = 0;
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL bFound = Process32First(hSnapshot, &pe); bFound; bFound = Process32Next(hSnapshot, &pe)) {
        if (pe.th32ProcessID == GetCurrentProcessId()) {
            dwParent = pe.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(hSnapshot);
    return dwParent;
}

BOOL WaitForOriginal(HANDLE hOriginal)
{
    // A process id is not reused while a handle to its process is open, so the handle's id
    // being the parent's proves it is the original's. The current process's pseudo-handle,
    // which would never be signalled, fails here too.
    DWORD dwOriginal = GetProcessId(hOriginal);
    return dwOriginal != 0 && dwOriginal != GetCurrentProcessId() && dwOriginal == GetParentProcessId() &&
           WaitForSingleObject(hOriginal, ORIGINAL_EXIT_TIMEOUT_MS) == WAIT_OBJECT_0;
}

// A delete scheduled for the next start is the system's own way to remove a file that is
// still running; the file goes before its folder, as the entries are carried out in order.
void ScheduleOwnDeletion()
{
    char szSelf[PATH_CAPACITY];
    char szFolder[PATH_CAPACITY];
    if (!PathOfThisProgram(szSelf) || !PathGetFolder(szFolder, szSelf))
        return;
    MoveFileExA(szSelf, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    MoveFileExA(szFolder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

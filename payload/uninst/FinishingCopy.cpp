#include "FinishingCopy.h"
#include "Paths.h"
#include "ProductNames.h"
#include "AnsiText.h"
#include "CheckedItem.h"
#include <sddl.h>
#include <string.h>
#include <tlhelp32.h>

static const char s_szFinishSwitch[] = "/finish ";
static const WCHAR s_wszSystemTemp[] = L"\\Temp";
static const WCHAR s_wszTempPrefix[] = L"~tu";
static const WCHAR s_wszCopyName[] = L"\\" PRODUCT_UNINSTALLER_FILE;
static const int MAX_FOLDER_ATTEMPTS = 10;
// The uninstaller is far smaller; more is no uninstaller of ours.
static const DWORD PROGRAM_CAPACITY = 4 * 1024 * 1024;
// The original is gone within moments of starting its copy; one that is still running after
// this is not ending, and the copy gives up.
static const DWORD ORIGINAL_EXIT_TIMEOUT_MS = 30000;

CopyWrittenProc g_pfnCopyWritten = nullptr;

const char* GetFinishingFolderSddl()
{
    return "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
}

// A program's file, read whole from a checked handle, into a heap block the caller frees.
static BYTE* ReadProgram(const char* pszPath, DWORD* pcb)
{
    CCheckedItem program;
    if (program.Open(pszPath, GENERIC_READ, FILE_SHARE_READ) != CCheckedItem::ITEM_OPENED)
        return nullptr;
    BYTE* pb = (BYTE*)HeapAlloc(GetProcessHeap(), 0, PROGRAM_CAPACITY);
    if (pb && !program.ReadAll(pb, PROGRAM_CAPACITY, pcb)) {
        HeapFree(GetProcessHeap(), 0, pb);
        pb = nullptr;
    }
    return pb;
}

// A folder that did not exist before, so nobody else has put anything in it: the temporary
// name the system makes unique is taken over as a directory, made with the private DACL.
static BOOL CreatePrivateTempFolder(WCHAR* pwszFolder)
{
    // The system's temporary folder, below the Windows folder, which only administrators place:
    // the user's TEMP may point anywhere, a server share included.
    WCHAR wszGiven[MAX_PATH];
    WCHAR wszTempDir[MAX_PATH];
    UINT cchWindows = GetSystemWindowsDirectoryW(wszGiven, MAX_PATH);
    if (cchWindows == 0 || cchWindows + lstrlenW(s_wszSystemTemp) >= MAX_PATH)
        return FALSE;
    lstrcatW(wszGiven, s_wszSystemTemp);
    // Long names, as the handles' final paths give them.
    DWORD cch = GetLongPathNameW(wszGiven, wszTempDir, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        return FALSE;
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, FALSE};
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(GetFinishingFolderSddl(), SDDL_REVISION_1,
                                                              &sa.lpSecurityDescriptor, nullptr))
        return FALSE;
    BOOL bCreated = FALSE;
    for (int nAttempt = 0; nAttempt < MAX_FOLDER_ATTEMPTS && !bCreated; ++nAttempt) {
        if (!GetTempFileNameW(wszTempDir, s_wszTempPrefix, 0, pwszFolder))
            break;
        DeleteFileW(pwszFolder);
        bCreated = CreateDirectoryW(pwszFolder, &sa);
    }
    LocalFree(sa.lpSecurityDescriptor);
    return bCreated;
}

static BOOL WriteNewFile(const WCHAR* pwszPath, const BYTE* pb, DWORD cb)
{
    HANDLE hFile = CreateFileW(pwszPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD cbWritten = 0;
    BOOL bWritten = WriteFile(hFile, pb, cb, &cbWritten, nullptr) && cbWritten == cb;
    return CloseHandle(hFile) && bWritten;
}

// Held for reading and shared for nothing but reading: from here until the copy's process
// exists nobody can write, rename or delete it. The loader's own opening shares reading.
// The write handle had to close first (an image open for writing does not start), and what
// the file holds now is compared with what was written, so that a change in between fails.
static BOOL HoldWrittenFile(CCheckedItem& file, const WCHAR* pwszPath, const BYTE* pb, DWORD cb)
{
    if (file.Open(pwszPath, pwszPath, GENERIC_READ, FILE_SHARE_READ) != CCheckedItem::ITEM_OPENED)
        return FALSE;
    BYTE* pbHeld = (BYTE*)HeapAlloc(GetProcessHeap(), 0, PROGRAM_CAPACITY);
    DWORD cbHeld = 0;
    BOOL bSame = pbHeld && file.ReadAll(pbHeld, PROGRAM_CAPACITY, &cbHeld) && cbHeld == cb &&
                 memcmp(pbHeld, pb, cb) == 0;
    if (pbHeld)
        HeapFree(GetProcessHeap(), 0, pbHeld);
    return bSame;
}

static BOOL StartCopy(const WCHAR* pwszCopyPath, const WCHAR* pwszFolder, const char* pszProgramPath)
{
    WCHAR wszProgram[MAX_PATH];
    if (!AnsiToWide(pszProgramPath, wszProgram, MAX_PATH))
        return FALSE;
    // The copy waits on the handle and asks which process it is; the duplicate is the one
    // handle inherited.
    HANDLE hOriginal;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &hOriginal,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0))
        return FALSE;
    WCHAR wszCommandLine[2 * MAX_PATH + 40];
    wsprintfW(wszCommandLine, L"\"%s\" /finish %lu \"%s\"", pwszCopyPath, (unsigned long)(ULONG_PTR)hOriginal,
              wszProgram);

    // The application is named in full, and the copy runs in its own folder, so that it holds
    // no installation folder open as its current directory.
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    BOOL bStarted = CreateProcessW(pwszCopyPath, wszCommandLine, nullptr, nullptr, TRUE, 0, nullptr, pwszFolder,
                                   &si, &pi);
    CloseHandle(hOriginal);
    if (!bStarted)
        return FALSE;
    // The user has just answered the confirmation: the copy's boxes may come to the front.
    AllowSetForegroundWindow(pi.dwProcessId);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return TRUE;
}

// Writes the copy into the held folder and starts it from there.
static BOOL StartCopyIn(const WCHAR* pwszFolder, const char* pszProgramPath, const BYTE* pbProgram, DWORD cbProgram)
{
    WCHAR wszCopyPath[MAX_PATH];
    if (lstrlenW(pwszFolder) + lstrlenW(s_wszCopyName) >= MAX_PATH)
        return FALSE;
    lstrcpyW(wszCopyPath, pwszFolder);
    lstrcatW(wszCopyPath, s_wszCopyName);
    if (!WriteNewFile(wszCopyPath, pbProgram, cbProgram))
        return FALSE;
    if (g_pfnCopyWritten)
        g_pfnCopyWritten(wszCopyPath);
    CCheckedItem copy;
    if (HoldWrittenFile(copy, wszCopyPath, pbProgram, cbProgram) && StartCopy(wszCopyPath, pwszFolder, pszProgramPath))
        return TRUE;
    copy.Close();
    DeleteFileW(wszCopyPath);
    return FALSE;
}

BOOL StartFinishingCopy(const char* pszProgramPath)
{
    DWORD cbProgram = 0;
    BYTE* pbProgram = ReadProgram(pszProgramPath, &cbProgram);
    if (!pbProgram)
        return FALSE;
    WCHAR wszFolder[MAX_PATH];
    BOOL bStarted = FALSE;
    if (CreatePrivateTempFolder(wszFolder)) {
        // Not shared for deleting: the folder cannot be renamed and replaced meanwhile.
        CCheckedItem folder;
        if (folder.Open(wszFolder, wszFolder, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE) ==
            CCheckedItem::ITEM_OPENED)
            bStarted = StartCopyIn(wszFolder, pszProgramPath, pbProgram, cbProgram);
        folder.Close();
        if (!bStarted)
            RemoveDirectoryW(wszFolder);
    }
    HeapFree(GetProcessHeap(), 0, pbProgram);
    return bStarted;
}

// Past the program's own name, quoted or not, and the blanks after it.
static const WCHAR* SkipProgramName(const WCHAR* pwsz)
{
    if (*pwsz == L'"') {
        ++pwsz;
        while (*pwsz && *pwsz != L'"')
            ++pwsz;
        if (*pwsz)
            ++pwsz;
    } else {
        while (*pwsz && *pwsz != L' ' && *pwsz != L'\t')
            ++pwsz;
    }
    while (*pwsz == L' ' || *pwsz == L'\t')
        ++pwsz;
    return pwsz;
}

BOOL ParseFinishingCommandLine(HANDLE* phOriginal, char* pszProgramPath)
{
    // The arguments read in Unicode: the system's ANSI form of them would give a best fit.
    char szArguments[ANSI_TEXT_CAPACITY];
    const WCHAR* pwszArguments = SkipProgramName(GetCommandLineW());
    if (lstrlenW(pwszArguments) >= ANSI_TEXT_CAPACITY ||
        !WideToAnsiExactly(pwszArguments, szArguments, ANSI_TEXT_CAPACITY))
        return FALSE;
    const char* psz = szArguments;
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
    // The path decides which folder's log is read.
    return PathCanonicalize(pszProgramPath, szGiven);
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
    WCHAR wszSelf[MAX_PATH];
    DWORD cch = GetModuleFileNameW(nullptr, wszSelf, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        return;
    WCHAR wszFolder[MAX_PATH];
    lstrcpyW(wszFolder, wszSelf);
    WCHAR* pwszSeparator = wszFolder;
    for (WCHAR* p = wszFolder; *p; ++p) {
        if (*p == L'\\')
            pwszSeparator = p;
    }
    *pwszSeparator = 0;
    MoveFileExW(wszSelf, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    if (wszFolder[0])
        MoveFileExW(wszFolder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

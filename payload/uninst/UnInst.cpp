// UnInst.exe: removes what the installation recorded in UnInst.dat beside this program.
// Started by the user, it checks the log, asks once, and hands over to its finishing copy
// (FinishingCopy.h), which removes everything and shows the outcome.
#include <windows.h>
#include "UnInstRes.h"
#include "Paths.h"
#include "ProductNames.h"
#include "LogFile.h"
#include "CheckedLog.h"
#include "LeftoverList.h"
#include "Remover.h"
#include "FinishingCopy.h"
#include "DllSearch.h"
#include "CheckedItem.h"
#include "AnsiText.h"

static const char s_szLogName[] = PRODUCT_LOG_FILE;

// Room for a message of the string table, terminator included.
static const int MESSAGE_CAPACITY = 512;

static int ShowText(const char* pszText, UINT nType)
{
    char szCaption[64];
    if (!LoadStringA(GetModuleHandleA(nullptr), IDS_CAPTION, szCaption, sizeof szCaption))
        szCaption[0] = 0;
    return MessageBoxA(nullptr, pszText, szCaption, nType | MB_SETFOREGROUND);
}

static int ShowMessage(UINT nId, UINT nType)
{
    char szText[MESSAGE_CAPACITY];
    if (!LoadStringA(GetModuleHandleA(nullptr), nId, szText, sizeof szText))
        szText[0] = 0;
    return ShowText(szText, nType);
}

// Removed, or: the heading, one line per item that stays, and what the user may do about them.
static void ShowOutcome(const CLeftoverList& leftovers)
{
    if (leftovers.IsEmpty()) {
        ShowMessage(IDS_REMOVED, MB_OK | MB_ICONINFORMATION);
        return;
    }
    char szText[2 * MESSAGE_CAPACITY + CLeftoverList::LIST_CAPACITY + 4];
    HMODULE hModule = GetModuleHandleA(nullptr);
    int cch = LoadStringA(hModule, IDS_NOT_ALL_REMOVED, szText, MESSAGE_CAPACITY);
    lstrcpyA(szText + cch, "\n\n");
    lstrcatA(szText, leftovers.GetText());
    lstrcatA(szText, "\n");
    cch = lstrlenA(szText);
    LoadStringA(hModule, IDS_NOT_ALL_REMOVED_END, szText + cch, MESSAGE_CAPACITY);
    ShowText(szText, MB_OK | MB_ICONEXCLAMATION);
}

// The installation folder is held from before its log is read until the end: not shared for
// deleting, it cannot be renamed, nor replaced by a link to another folder, meanwhile. The
// hold asks no deleting itself: a process whose current folder it is (the original, started
// from a shortcut) shares none.
static const DWORD FOLDER_HOLD_ACCESS = FILE_LIST_DIRECTORY | SYNCHRONIZE;
static const DWORD FOLDER_HOLD_SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The log beside pszProgramPath (canonical), checked whole against what an installation into
// that folder makes, with the folder held as itself; a log that cannot be used is reported here.
static BOOL LoadLogBeside(const char* pszProgramPath, CCheckedItem& folder, CCheckedLog& checked, char* pszLogPath)
{
    char szFolder[PATH_CAPACITY];
    CLogFile log;
    CLogFile::LoadResult result = CLogFile::LOG_UNREADABLE;
    if (PathGetFolder(szFolder, pszProgramPath) &&
        folder.Open(szFolder, FOLDER_HOLD_ACCESS, FOLDER_HOLD_SHARING) == CCheckedItem::ITEM_OPENED &&
        PathJoin(pszLogPath, szFolder, s_szLogName))
        result = log.Load(pszLogPath);
    if (result == CLogFile::LOG_LOADED && !checked.Check(log, szFolder))
        result = CLogFile::LOG_DAMAGED;
    if (result == CLogFile::LOG_UNREADABLE)
        ShowMessage(IDS_LOG_UNREADABLE, MB_OK | MB_ICONHAND);
    else if (result == CLogFile::LOG_DAMAGED)
        ShowMessage(IDS_LOG_DAMAGED, MB_OK | MB_ICONHAND);
    else if (checked.GetCount() == 0)
        ShowMessage(IDS_LOG_EMPTY, MB_OK | MB_ICONEXCLAMATION);
    return result == CLogFile::LOG_LOADED && checked.GetCount() > 0;
}

// The program's own path, read in Unicode: the system's ANSI form of a name it cannot hold
// would be a best fit, and could name another folder ("Tarvello" for one with a fullwidth
// "T"). A path that does not hold in the ANSI code page exactly is refused. Its folder is taken
// by its final path, as the setup program logs it, so that a start through a linked level (as
// "C:\Documents and Settings" is) finds the same installation.
static BOOL ReadOwnPath(char* pszOut)
{
    WCHAR wszPath[MAX_PATH];
    DWORD cch = GetModuleFileNameW(nullptr, wszPath, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        return FALSE;
    WCHAR* pwszName = wszPath + cch;
    while (pwszName > wszPath && pwszName[-1] != L'\\')
        --pwszName;
    if (pwszName == wszPath)
        return FALSE;
    pwszName[-1] = 0;
    WCHAR wszFinal[MAX_PATH];
    if (!CCheckedItem::ReadFollowedFinalPath(wszPath, wszFinal, MAX_PATH) ||
        lstrlenW(wszFinal) + 1 + lstrlenW(pwszName) >= MAX_PATH)
        return FALSE;
    lstrcatW(wszFinal, L"\\");
    lstrcatW(wszFinal, pwszName);
    char szGiven[PATH_CAPACITY];
    return WideToAnsiExactly(wszFinal, szGiven, PATH_CAPACITY) && PathCanonicalize(pszOut, szGiven);
}

// As the user started it: check, confirm, hand over. Any name of the program works: the log
// and the folder decide what goes, and the program itself goes only as a recorded file.
static int StartUninstall()
{
    char szProgram[PATH_CAPACITY];
    char szLogPath[PATH_CAPACITY];
    CCheckedItem folder;
    CCheckedLog log;
    if (!ReadOwnPath(szProgram)) {
        ShowMessage(IDS_LOG_UNREADABLE, MB_OK | MB_ICONHAND);
        return 1;
    }
    if (!LoadLogBeside(szProgram, folder, log, szLogPath))
        return 1;
    if (ShowMessage(IDS_CONFIRM, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    if (!StartFinishingCopy(szProgram)) {
        ShowMessage(IDS_CANNOT_START, MB_OK | MB_ICONHAND);
        return 1;
    }
    return 0;
}

// As the finishing copy: wait for the original, remove, report. Only then may the copy's own
// file go: until the log has been accepted this may be no copy at all, but the uninstaller.
static int FinishUninstall(HANDLE hOriginal, const char* pszProgram)
{
    BOOL bOriginalEnded = WaitForOriginal(hOriginal);
    CloseHandle(hOriginal);
    // Not the process that started this one, or still running: someone typed the switch.
    if (!bOriginalEnded)
        return 1;

    char szLogPath[PATH_CAPACITY];
    CCheckedItem folder;
    CCheckedLog log;
    if (!LoadLogBeside(pszProgram, folder, log, szLogPath))
        return 1;
    CLeftoverList leftovers;
    CRemover remover(leftovers);
    remover.RemoveAll(log, szLogPath, folder);
    folder.Close();
    ScheduleOwnDeletion();
    ShowOutcome(leftovers);
    return leftovers.IsEmpty() ? 0 : 1;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    RestrictDllSearch();
    // A drive without a medium must fail quietly, not raise a system prompt.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    HANDLE hOriginal;
    char szProgram[PATH_CAPACITY];
    if (ParseFinishingCommandLine(&hOriginal, szProgram))
        return FinishUninstall(hOriginal, szProgram);
    return StartUninstall();
}

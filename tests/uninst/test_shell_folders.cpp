// The shell's folders read while somebody deletes the user's Shell Folders key: the read ends,
// failed, rather than asking for every index of a key that answers each with an error, and the
// log's check is refused for it rather than made against folders half read.
#include "check.h"
#include "wait.h"
#include "CheckedLog.h"
#include "LogFile.h"
#include "ShellFolders.h"
#include "shellfolders.h"

static shellfolders::KeyBackup g_backup;
static bool g_bDeleted = false;

// The first look at a value deletes the key that is being read, for real, through another handle.
static LONG WINAPI enum_after_deleting(HKEY hKey, DWORD dwIndex, LPSTR pszName, LPDWORD pcchName, LPDWORD pReserved,
                                       LPDWORD pdwType, LPBYTE pbData, LPDWORD pcbData)
{
    if (!g_bDeleted) {
        g_bDeleted = true;
        CHECK(g_backup.remove());
    }
    return RegEnumValueA(hKey, dwIndex, pszName, pcchName, pReserved, pdwType, pbData, pcbData);
}

struct CheckRun
{
    CLogFile log;
    CCheckedLog checked;
    BOOL bAccepted = TRUE;
};

static DWORD WINAPI run_check(void* pRun)
{
    CheckRun* run = (CheckRun*)pRun;
    run->bAccepted = run->checked.Check(run->log, check::scratch());
    return 0;
}

int main()
{
    shellfolders::settle();
    g_pfnRegEnumValueA = enum_after_deleting;
    CheckRun run;
    HANDLE hThread = CreateThread(nullptr, 0, run_check, &run, 0, nullptr);
    CHECK(wait::ended(hThread, "the log's check, with its Shell Folders key deleted, to end"));
    g_backup.restore();
    CHECK(g_bDeleted);
    CHECK(!run.bAccepted);
    CHECK_EQ((int)run.checked.GetRefusalRule(), (int)RULE_SHELL_FOLDERS_UNREAD);
    return check_summary();
}

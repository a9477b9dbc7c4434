// Setup ended at every instant: a child process runs the installation and ends itself, as a
// crash or a power cut would end it, right before its call number N of those by which the
// program changes the file system or the registry (so also right after call N - 1), for every N
// of the run. What it left must be listed in UnInst.dat, nothing may be left in the temporary
// folder, and the uninstaller (or Setup run again, then the uninstaller) must then remove it
// all: for a new installation, and for a second run over a complete one. The one instant
// without a log is while the installation folder and its new upper level are made, before its
// log is: then those levels alone may stay.
#include "uninst_common.h"
#include "installation_run.h"
#include "imports.h"
#include "RegistryHooks.h"
#include "resource.h"
#include "shellfolders.h"

using namespace testfs;
using namespace uninst;

static std::string S;
static std::string g_exe;  // the built UnInst.exe
static uninst::TempFolders g_tmp;  // TMP and TEMP of this process, its children and the uninstaller; and the system's
static std::string g_programs;  // the user's Programs folder, where every program folder lies

// The exit code of a child that ended itself.
static const UINT STOPPED = 3;

static int g_nCall, g_nStopAt;

static void stop_point()
{
    if (++g_nCall == g_nStopAt)
        TerminateProcess(GetCurrentProcess(), STOPPED);
}

// stop_NAME: a stop point, then the system's NAME (g_pfnNAME).
#define STOP_BEFORE(result, name, params, args)            \
    static decltype(&name) g_pfn##name;                     \
    static result WINAPI stop_##name params                 \
    {                                                       \
        stop_point();                                       \
        return g_pfn##name args;                            \
    }

STOP_BEFORE(BOOL, CreateDirectoryA, (LPCSTR a, LPSECURITY_ATTRIBUTES b), (a, b))
STOP_BEFORE(BOOL, CreateDirectoryW, (LPCWSTR a, LPSECURITY_ATTRIBUTES b), (a, b))
STOP_BEFORE(HANDLE, CreateFileA, (LPCSTR a, DWORD b, DWORD c, LPSECURITY_ATTRIBUTES d, DWORD e, DWORD f, HANDLE g),
            (a, b, c, d, e, f, g))
STOP_BEFORE(HANDLE, CreateFileW, (LPCWSTR a, DWORD b, DWORD c, LPSECURITY_ATTRIBUTES d, DWORD e, DWORD f, HANDLE g),
            (a, b, c, d, e, f, g))
STOP_BEFORE(BOOL, WriteFile, (HANDLE a, LPCVOID b, DWORD c, LPDWORD d, LPOVERLAPPED e), (a, b, c, d, e))
STOP_BEFORE(BOOL, SetEndOfFile, (HANDLE a), (a))
STOP_BEFORE(BOOL, SetFileInformationByHandle, (HANDLE a, FILE_INFO_BY_HANDLE_CLASS b, LPVOID c, DWORD d),
            (a, b, c, d))
STOP_BEFORE(BOOL, DeleteFileA, (LPCSTR a), (a))
STOP_BEFORE(BOOL, DeleteFileW, (LPCWSTR a), (a))
STOP_BEFORE(BOOL, MoveFileExA, (LPCSTR a, LPCSTR b, DWORD c), (a, b, c))
STOP_BEFORE(BOOL, MoveFileExW, (LPCWSTR a, LPCWSTR b, DWORD c), (a, b, c))

static RegCreateKeyExAProc g_pfnCreateKey;
static RegSetValueExAProc g_pfnSetValue;

static LONG WINAPI stop_RegCreateKeyExA(HKEY a, LPCSTR b, DWORD c, LPSTR d, DWORD e, REGSAM f, LPSECURITY_ATTRIBUTES g,
                                        PHKEY h, LPDWORD i)
{
    stop_point();
    return g_pfnCreateKey(a, b, c, d, e, f, g, h, i);
}

static LONG WINAPI stop_RegSetValueExA(HKEY a, LPCSTR b, DWORD c, DWORD d, const BYTE* e, DWORD f)
{
    stop_point();
    return g_pfnSetValue(a, b, c, d, e, f);
}

#define PATCH(dll, name) g_pfn##name = imports::patch(dll, #name, stop_##name)

static void stop_before_changes()
{
    PATCH("kernel32.dll", CreateDirectoryA);
    PATCH("kernel32.dll", CreateDirectoryW);
    PATCH("kernel32.dll", CreateFileA);
    PATCH("kernel32.dll", CreateFileW);
    PATCH("kernel32.dll", WriteFile);
    PATCH("kernel32.dll", SetEndOfFile);
    PATCH("kernel32.dll", SetFileInformationByHandle);
    PATCH("kernel32.dll", DeleteFileA);
    PATCH("kernel32.dll", DeleteFileW);
    PATCH("kernel32.dll", MoveFileExA);
    PATCH("kernel32.dll", MoveFileExW);
    g_pfnCreateKey = g_pfnRegCreateKeyExA;
    g_pfnRegCreateKeyExA = stop_RegCreateKeyExA;
    g_pfnSetValue = g_pfnRegSetValueExA;
    g_pfnRegSetValueExA = stop_RegSetValueExA;
}

// The child: test_stopped <UnInst.exe> stop-at N D P desktop(0 or 1). Only the installation's
// own calls count.
static int child(char** argv)
{
    g_nStopAt = atoi(argv[3]);
    stop_before_changes();
    run_installation_only({argv[4], argv[5], TRUE, argv[6][0] == '1'});
    return 0;
}

// Runs the child to its call n; its exit code, or -1 when it did not end.
static long run_child(int n, const std::string& D, const std::string& P, BOOL bDesktop)
{
    char szSelf[MAX_PATH];
    GetModuleFileNameA(nullptr, szSelf, MAX_PATH);
    std::string cmd = "\"" + std::string(szSelf) + "\" \"" + g_exe + "\" stop-at " + std::to_string(n) + " \"" + D +
                      "\" \"" + P + "\" " + (bDesktop ? "1" : "0");
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(pi.hProcess, wait::DEADLINE_MS) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return (long)code;
}

static bool item_exists(const LogRecord& r) { return r.kind == LOG_REGKEY ? key_exists(r.text) : exists(r.text); }

// Whatever of `possible` exists is listed in the log at D; the log is whole. FALSE when there
// is no log yet, or an empty one: the run was stopped while its installation folder was made,
// and that folder, empty but for the log, is all it made.
static bool check_listed(const std::string& D, const std::vector<LogRecord>& possible)
{
    std::string bytes;
    std::vector<LogRecord> log;
    if (!read_file(join(D, PRODUCT_LOG_FILE), bytes) || bytes.empty()) {
        for (const LogRecord& r : possible) {
            CHECK_CASE("made before its log: " + r.text);
            bool bLevelOfD = r.kind == LOG_DIRECTORY && (r.text == D || D.rfind(r.text + "\\", 0) == 0);
            CHECK(bLevelOfD || !item_exists(r));
        }
        CHECK(!exists(D) || list_dir(D).empty() || list_dir(D) == std::vector<std::string>{PRODUCT_LOG_FILE});
        return false;
    }
    CHECK(parse_log(bytes, log));
    for (const LogRecord& r : possible) {
        CHECK_CASE("made, so listed: " + r.text);
        CHECK(std::find(log.begin(), log.end(), r) != log.end() || !item_exists(r));
    }
    return true;
}

// The uninstaller in D accepts the log and nothing remains in either run's folder, the
// installation's (base) or the program folders' (menu). A run stopped before it installed the
// uninstaller leaves nothing to run it from: the way out is to install again with the same
// choices, which carries the stopped run's log forward.
static void check_removed(const std::string& base, const std::string& menu, const InstallChoices& choices,
                          const std::vector<LogRecord>& possible)
{
    const std::string uninstaller = join(choices.installDir, "UnInst.exe");
    if (!exists(uninstaller))
        run_installation(choices);
    run_uninstaller(g_exe, uninstaller, {IDYES}, {confirm_box(g_exe), message_box(g_exe, IDS_REMOVED)});
    for (const LogRecord& r : possible) {
        CHECK_CASE("removed: " + r.text);
        CHECK(!item_exists(r));
    }
    CHECK(list_dir(base).empty());
    CHECK(list_dir(menu).empty());
    check_finishing_copy(g_tmp);
}

static void test_stopped_everywhere(const std::string& K)
{
    struct
    {
        const char* name;
        bool bEarlier;           // a complete installation into D and Menu first
        const char* pszFolder;   // the stopped run's program folder
        BOOL bDesktop;
    } rows[] = {
        {"new installation", false, "Menu", TRUE},
        {"second run into another program folder, no desktop shortcut", true, "Other", FALSE},
    };
    int nBase = 0;
    for (auto& row : rows) {
        bool bEnded = false;
        int n = 1;
        for (; !bEnded && n < 1000; ++n) {
            std::string name = std::string(row.name) + ", stopped before call " + std::to_string(n);
            CHECK_CASE(name.c_str());
            const std::string run = "Run" + std::to_string(++nBase);
            const std::string base = fresh_dir(S.c_str(), run), menu = fresh_dir(g_programs.c_str(), run);
            // Two new levels: the upper one is made before the folder that holds the log.
            const std::string upper = join(base, "Apps"), D = join(upper, "Tarvello");
            const std::string P = join(menu, "Menu"), P2 = join(menu, row.pszFolder);
            std::vector<LogRecord> possible = complete_run_records(D, P2, K);
            possible.push_back({LOG_DIRECTORY, LOG_ROOT_NONE, upper});
            if (row.bEarlier) {
                run_installation({D, P, TRUE, TRUE});
                for (const LogRecord& r : complete_run_records(D, P, K))
                    possible.push_back(r);
            }
            long code = run_child(n, D, P2, row.bDesktop);
            bEnded = code == 0;
            if (!bEnded)
                CHECK_EQ(code, (long)STOPPED);
            CHECK(g_tmp.copies().empty());
            if (check_listed(D, possible)) {
                check_removed(base, menu, {D, P2, TRUE, row.bDesktop}, possible);
            } else {
                CHECK(!row.bEarlier);
                DeleteFileA(join(D, PRODUCT_LOG_FILE).c_str());
                RemoveDirectoryA(D.c_str());
                RemoveDirectoryA(upper.c_str());
            }
        }
        CHECK(bEnded);
        // Stops at two calls at least for each of the run's records: its record and its item.
        CHECK_CASE(std::string(row.name) + ": stops");
        CHECK(n > 2 * (int)complete_run_records("D", "P", "K").size());
    }
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        printf("usage: test_stopped <UnInst.exe>\n");
        return 2;
    }
    if (argc == 7 && std::string(argv[2]) == "stop-at")
        return child(argv);
    S = check::scratch();
    g_exe = windows_path(argv[1]);
    g_tmp = use_private_temp(S);

    shellfolders::Moved desktop("Desktop", S.c_str()), programs("Programs", S.c_str());
    const std::string& K = desktop.path;
    g_programs = programs.path;
    delete_key_tree(UNINSTALL_ENTRY_KEY);
    delete_key_tree(APP_PATHS_ENTRY_KEY);
    test_stopped_everywhere(K);
    // A run whose log was refused leaves the keys behind.
    delete_key_tree(UNINSTALL_ENTRY_KEY);
    delete_key_tree(APP_PATHS_ENTRY_KEY);
    return check_summary();
}

// Setup ended at every moment at which its log is meant to be whole: a child process runs the
// installation and ends itself, as a crash or a power cut would end it, at checkpoint N (after
// each record and after each stage), for every N of the run. What it left must be listed in
// UnInst.dat, nothing may be left in the temporary folder, and the uninstaller must then remove
// it all: for a new installation, and for a second run over a complete one.
#include "uninst_common.h"
#include "installation_run.h"
#include "LogCheckpoint.h"
#include "resource.h"
#include "shellfolders.h"

using namespace testfs;
using namespace uninst;

static std::string S;
static std::string g_exe;  // the built UnInst.exe
static std::string g_tmp;  // TMP and TEMP of this process, its children and the uninstaller
static std::string g_programs;  // the user's Programs folder, where every program folder lies

// The exit code of a child that ended itself at its checkpoint.
static const UINT STOPPED = 3;

static int g_nCheckpoint, g_nStopAt;

static void stop_at_checkpoint(HANDLE)
{
    if (++g_nCheckpoint == g_nStopAt)
        TerminateProcess(GetCurrentProcess(), STOPPED);
}

// The child: test_stopped <UnInst.exe> stop-at N D P desktop(0 or 1).
static int child(char** argv)
{
    g_nStopAt = atoi(argv[3]);
    g_pfnLogCheckpoint = stop_at_checkpoint;
    run_installation({argv[4], argv[5], TRUE, argv[6][0] == '1'});
    return 0;
}

// Runs the child to checkpoint n; its exit code, or -1 when it did not end.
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

// Whatever of `possible` exists is listed in the log at D; the log is whole.
static void check_listed(const std::string& D, const std::vector<LogRecord>& possible)
{
    std::string bytes;
    std::vector<LogRecord> log;
    CHECK(read_file(join(D, PRODUCT_LOG_FILE), bytes));
    CHECK(parse_log(bytes, log));
    for (const LogRecord& r : possible) {
        CHECK_CASE("made, so listed: " + r.text);
        CHECK(std::find(log.begin(), log.end(), r) != log.end() || !item_exists(r));
    }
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
        for (int n = 1; !bEnded && n < 100; ++n) {
            std::string name = std::string(row.name) + ", stopped at checkpoint " + std::to_string(n);
            CHECK_CASE(name.c_str());
            const std::string run = "Run" + std::to_string(++nBase);
            const std::string base = fresh_dir(S.c_str(), run), menu = fresh_dir(g_programs.c_str(), run);
            const std::string D = join(base, "Tarvello"), P = join(menu, "Menu"), P2 = join(menu, row.pszFolder);
            std::vector<LogRecord> possible = complete_run_records(D, P2, K);
            if (row.bEarlier) {
                run_installation({D, P, TRUE, TRUE});
                for (const LogRecord& r : complete_run_records(D, P, K))
                    possible.push_back(r);
            }
            long code = run_child(n, D, P2, row.bDesktop);
            bEnded = code == 0;
            if (!bEnded)
                CHECK_EQ(code, (long)STOPPED);
            CHECK(list_dir(g_tmp).empty());
            check_listed(D, possible);
            check_removed(base, menu, {D, P2, TRUE, row.bDesktop}, possible);
        }
        CHECK(bEnded);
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

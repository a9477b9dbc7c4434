// The whole installation on given choices: UnInst.dat byte for byte, second runs over an
// earlier installation (which carry its records forward when its log is sound), no desktop
// shortcut, and runs that stop at the registry or the Start menu, whose logs the real
// uninstaller then accepts and removes whole.
#include "uninst_common.h"
#include "installation_run.h"
#include "UninstallLogFormat.h"
#include "RegistryHooks.h"
#include "resource.h"
#include "shellfolders.h"

using namespace testfs;
using namespace uninst;

static std::string S;
static std::string g_exe;  // the built UnInst.exe
static uninst::TempFolders g_tmp;  // the uninstaller's TMP and TEMP, and where its copies go
static std::string g_programs;  // the user's Programs folder, where every program folder lies

static std::string reg_string(const char* key, const char* name)
{
    char buf[MAX_PATH];
    DWORD cb = sizeof buf;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, buf, &cb))
        return "(none)";
    return buf;
}

using Outcome = InstallationRun;

static Outcome install(const std::string& D, const std::string& P, BOOL bDesktop)
{
    return run_installation({D, P, TRUE, bDesktop});
}

static void check_log_at(check::Site at, const Outcome& o, const std::vector<LogRecord>& expected)
{
    CHECK_AT(o.haveLog, at);
    CHECK_EQ_AT(o.records, expected, at);
    CHECK_EQ_AT(o.bytes, encode(expected), at);
}
#define check_log(...) check_log_at(HERE, __VA_ARGS__)

static void check_final_message_at(check::Site at, const Outcome& o, UINT id, UINT flags)
{
    CHECK_EQ_AT(o.boxes.size(), 1u, at);
    if (!o.boxes.empty()) {
        CHECK_EQ_AT(o.boxes.back().id, id, at);
        CHECK_EQ_AT(o.boxes.back().flags, flags, at);
    }
}
#define check_final_message(...) check_final_message_at(HERE, __VA_ARGS__)

static void test_complete_runs()
{
    const std::string D = join(fresh_dir(S.c_str(), "Apps"), "Tarvello");
    const std::string P = join(fresh_dir(g_programs.c_str(), "Menu"), "Tarvello");
    const std::string K = fresh_dir(S.c_str(), "Desk");
    shellfolders::set_desktop(K.c_str());
    const std::vector<LogRecord> all = complete_run_records(D, P, K);

    {
        CHECK_CASE("new installation directory and program folder");
        Outcome o = install(D, P, TRUE);
        check_final_message(o, IDS_INSTALLED, MB_ICONEXCLAMATION);
        check_log(o, all);
        for (const LogRecord& r : all) {
            CHECK_CASE(r.text);
            CHECK(r.kind == LOG_REGKEY || exists(r.text));
        }
        CHECK_EQ(reg_string(UNINSTALL_ENTRY_KEY, "UninstallString"), "\"" + D + "\\UnInst.exe\"");
        CHECK_EQ(reg_string(APP_PATHS_ENTRY_KEY, nullptr), D + "\\Tarvmain.exe");
    }
    {
        // What existed is not made again, but the earlier log still names it: carried, after
        // this run's records.
        CHECK_CASE("again into the same places");
        Outcome o = install(D, P, TRUE);
        check_final_message(o, IDS_INSTALLED, MB_ICONEXCLAMATION);
        check_log(o, pick(all, {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 1, 9}));
    }
    {
        CHECK_CASE("desktop shortcut not chosen");
        const std::string D2 = join(S, "Apps\\Second"), P2 = join(g_programs, "Menu\\Second");
        const std::string K2 = fresh_dir(S.c_str(), "Desk2");
        shellfolders::set_desktop(K2.c_str());
        Outcome o = install(D2, P2, FALSE);
        check_final_message(o, IDS_INSTALLED, MB_ICONEXCLAMATION);
        check_log(o, pick(complete_run_records(D2, P2, K2), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
        CHECK(list_dir(K2).empty());
    }
}

// The real uninstaller on what a run left in D: it accepts the log and removes every item
// that the records name.
static void check_uninstalled_at(check::Site at, const std::string& D, const std::vector<LogRecord>& records)
{
    run_uninstaller_at(at, g_exe, join(D, "UnInst.exe"), {IDYES}, {confirm_box(g_exe), message_box(g_exe, IDS_REMOVED)});
    for (const LogRecord& r : records) {
        bool left = r.kind == LOG_REGKEY ? key_exists(r.text) : exists(r.text);
        CHECK_CASE(r.text);
        CHECK_AT(!left, at);
    }
    CHECK_AT(!exists(D), at);
    check_finishing_copy(g_tmp);
}
#define check_uninstalled(...) check_uninstalled_at(HERE, __VA_ARGS__)

// The earlier log, as the second run finds it.
enum EarlierLog { SOUND, DAMAGED, HOSTILE };

// What makes the second run fail.
enum Obstacle
{
    NO_OBSTACLE,
    MAIN_PROGRAM_OPEN,  // Tarvmain.exe open without write sharing: its expansion fails
    FOLDER_HIDDEN,      // the installation folder no longer counts as a plain directory
};

static void spoil_log(const std::string& D, EarlierLog earlier)
{
    std::string path = join(D, PRODUCT_LOG_FILE), bytes;
    read_file(path, bytes);
    if (earlier == DAMAGED)
        write_file(path, bytes.substr(0, bytes.size() - 1));
    else if (earlier == HOSTILE)
        write_file(path, bytes + record(LOG_FILE, LOG_ROOT_NONE, join(S, "Readme.txt")));
}

// A second run over a complete installation (D, P, K): its log holds its own records, then the
// first run's that it did not make again, when the first log is sound; else its own only. Where
// the second log names both runs' items, the uninstaller then removes them all.
static void test_runs_over_an_earlier_installation()
{
    const std::string K = fresh_dir(S.c_str(), "AgainDesk");
    shellfolders::set_desktop(K.c_str());
    const std::string base = fresh_dir(S.c_str(), "Again");
    struct Row
    {
        const char* name;
        const char* otherFolder;  // the second run's program folder, or null for the same
        BOOL bDesktop;
        EarlierLog earlier;
        Obstacle obstacle;
        std::initializer_list<int> second;    // the second run's own records (of a complete run's)
        std::initializer_list<int> carried;   // the first run's records after them
        bool uninstall;
    } rows[] = {
        {"another program folder, no desktop shortcut", "Other", FALSE, SOUND, NO_OBSTACLE,
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {1, 9, 10, 11, 12, 13, 14}, true},
        {"fails on Tarvmain.exe in use", nullptr, TRUE, SOUND, MAIN_PROGRAM_OPEN,
         {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, true},
        {"stops at once: the folder is hidden", nullptr, TRUE, SOUND, FOLDER_HIDDEN,
         {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, false},
        {"over a damaged log", nullptr, TRUE, DAMAGED, NO_OBSTACLE, {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}, {}, false},
        {"over a hostile log", nullptr, TRUE, HOSTILE, NO_OBSTACLE, {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}, {}, false},
    };
    int nRow = 0;
    for (const Row& row : rows) {
        CHECK_CASE(row.name);
        const std::string dir = fresh_dir(base.c_str(), std::to_string(++nRow));
        const std::string menu = fresh_dir(g_programs.c_str(), "Again" + std::to_string(nRow));
        const std::string D = join(dir, "Tarvello"), P = join(menu, "Menu");
        const std::string P2 = row.otherFolder ? join(menu, row.otherFolder) : P;
        const std::vector<LogRecord> first = complete_run_records(D, P, K);
        check_log(install(D, P, TRUE), first);
        spoil_log(D, row.earlier);

        HANDLE hMain = INVALID_HANDLE_VALUE;
        if (row.obstacle == MAIN_PROGRAM_OPEN)
            hMain = CreateFileA(join(D, "Tarvmain.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (row.obstacle == FOLDER_HIDDEN)
            SetFileAttributesA(D.c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
        Outcome o = install(D, P2, row.bDesktop);
        if (hMain != INVALID_HANDLE_VALUE)
            CloseHandle(hMain);
        bool bFails = row.obstacle != NO_OBSTACLE;
        check_final_message(o, bFails ? IDS_NOT_INSTALLED : IDS_INSTALLED, bFails ? MB_ICONHAND : MB_ICONEXCLAMATION);
        std::vector<LogRecord> expected = pick(complete_run_records(D, P2, K), row.second);
        for (const LogRecord& r : pick(first, row.carried))
            expected.push_back(r);
        check_log(o, expected);
        if (row.uninstall)
            check_uninstalled(D, expected);
    }
}

static LONG WINAPI fail_create_key(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY, LPDWORD)
{
    return ERROR_ACCESS_DENIED;
}

// A stage that fails ends the run: the stages after it leave nothing, and the log holds what
// was made up to it.
static void test_runs_that_stop()
{
    const std::string K = fresh_dir(S.c_str(), "StopDesk");
    shellfolders::set_desktop(K.c_str());

    {
        CHECK_CASE("registration fails");
        std::string D = join(S, "Apps\\NoRegistry"), P = join(g_programs, "Menu\\NoRegistry");
        g_pfnRegCreateKeyExA = fail_create_key;
        Outcome o = install(D, P, TRUE);
        g_pfnRegCreateKeyExA = RegCreateKeyExA;
        check_final_message(o, IDS_NOT_INSTALLED, MB_ICONHAND);
        check_log(o, pick(complete_run_records(D, P, K), {1, 2, 3, 4, 5, 6}));
        CHECK(!exists(P));
        check_uninstalled(D, pick(complete_run_records(D, P, K), {1, 2, 3, 4, 5, 6}));
    }
    // The upper level is made and logged; without the last one there is no program folder, so
    // no shortcut is attempted.
    {
        CHECK_CASE("program folder whose last level cannot be made");
        std::string D = join(S, "Apps\\NoFolder"), P = join(g_programs, "Menu\\New\\bad<name");
        Outcome o = install(D, P, TRUE);
        check_final_message(o, IDS_NOT_INSTALLED, MB_ICONHAND);
        std::vector<LogRecord> expected = pick(complete_run_records(D, P, K), {1, 2, 3, 4, 5, 6, 7, 8});
        expected.push_back({LOG_DIRECTORY, LOG_ROOT_NONE, join(g_programs, "Menu\\New")});
        check_log(o, expected);
        CHECK(list_dir(join(g_programs, "Menu\\New")).empty());
        CHECK(list_dir(K).empty());
        check_uninstalled(D, expected);
    }
    // COM already initialised on the thread: every Start-menu shortcut is skipped, and the
    // desktop shortcut is not attempted.
    {
        CHECK_CASE("Start-menu step fails");
        std::string D = join(S, "Apps\\NoShortcuts"), P = join(g_programs, "Menu\\NoShortcuts");
        CoInitialize(nullptr);
        Outcome o = install(D, P, TRUE);
        for (int i = 0; i < 1 + 4; ++i)
            CoUninitialize();
        check_final_message(o, IDS_NOT_INSTALLED, MB_ICONHAND);
        check_log(o, pick(complete_run_records(D, P, K), {1, 2, 3, 4, 5, 6, 7, 8, 9}));
        CHECK(list_dir(P).empty());
        CHECK(list_dir(K).empty());
        check_uninstalled(D, pick(complete_run_records(D, P, K), {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }
}

// A user's Programs folder that is not on disk is made by the run, as the shell makes it, but
// never logged, since no log may name one of the shell's folders or a folder above one: the
// uninstaller accepts the log, removes everything the run made and leaves the Programs folder.
static void test_missing_programs_folder()
{
    const std::string K = fresh_dir(S.c_str(), "NoMenuDesk");
    shellfolders::set_desktop(K.c_str());
    struct Row
    {
        const char* name;
        const char* base;       // base\Start Menu\Programs, beside the run's Programs folder
        bool bStartMenuExists;  // base\Start Menu is on disk
    } rows[] = {
        {"the Programs folder alone is missing", "NoMenu1", true},
        {"no level of the Programs folder exists", "NoMenu2", false},
    };
    // Inside the user's profile, as the uninstaller asks of a Programs folder whose program
    // folders it removes.
    const std::string inProfile = g_programs.substr(0, g_programs.rfind('\\'));
    for (const Row& row : rows) {
        CHECK_CASE(row.name);
        const std::string base = join(inProfile, row.base);
        const std::string startMenu = join(base, "Start Menu"), programs = join(startMenu, "Programs");
        if (row.bStartMenuExists)
            CHECK_EQ(SHCreateDirectoryExA(nullptr, startMenu.c_str(), nullptr), ERROR_SUCCESS);
        CHECK(!exists(programs));
        shellfolders::set_folder("Programs", programs.c_str());
        const std::string D = join(join(S, "Apps"), row.base), P = join(programs, "Tarvello");
        const std::vector<LogRecord> all = complete_run_records(D, P, K);
        Outcome o = install(D, P, TRUE);
        check_final_message(o, IDS_INSTALLED, MB_ICONEXCLAMATION);
        check_log(o, all);
        check_uninstalled(D, all);
        CHECK(is_dir(programs));
        for (const std::string& level : {programs, startMenu, base})
            RemoveDirectoryA(level.c_str());
    }
    shellfolders::set_folder("Programs", g_programs.c_str());
}

int main(int argc, char** argv)
{
    S = check::scratch();
    if (argc < 2) {
        printf("usage: test_sequence <UnInst.exe>\n");
        return 2;
    }
    g_exe = windows_path(argv[1]);
    g_tmp = use_private_temp(S);
    // Each test sets its own desktop; the saved one comes back at the end.
    shellfolders::Saved savedDesktop;
    shellfolders::Moved programs("Programs", S.c_str());
    g_programs = programs.path;
    test_complete_runs();
    test_runs_over_an_earlier_installation();
    test_runs_that_stop();
    test_missing_programs_folder();
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY_KEY);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, APP_PATHS_ENTRY_KEY);
    return check_summary();
}

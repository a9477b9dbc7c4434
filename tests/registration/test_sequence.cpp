// The whole installation on given choices: UnInst.dat byte for byte, a second run into the
// same places, no desktop shortcut, and runs that stop at the registry or the Start menu.
#include "check.h"
#include "testfs.h"
#include "msgbox_recorder.h"
#include "SetupApp.h"
#include "SetupChoices.h"
#include "UninstallLog.h"
#include "RegistryHooks.h"
#include "resource.h"
#include "shellfolders.h"

using namespace testfs;

static std::string S;
static const char UNINSTALL_KEY[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvello";
static const char APP_PATHS_KEY[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tarvmain.exe";

static std::string reg_string(const char* key, const char* name)
{
    char buf[MAX_PATH];
    DWORD cb = sizeof buf;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, buf, &cb))
        return "(none)";
    return buf;
}

// The records of a complete run, numbered 1 to 14 as the uninstaller reads them; D the
// installation directory, P the program folder, K the desktop.
static std::vector<LogRecord> full_log(const std::string& D, const std::string& P, const std::string& K)
{
    return {
        {LOG_DIRECTORY, LOG_ROOT_NONE, D},
        {LOG_FILE, LOG_ROOT_NONE, D + "\\Tarvmain.exe"},
        {LOG_FILE, LOG_ROOT_NONE, D + "\\Tarvmain.hlp"},
        {LOG_FILE, LOG_ROOT_NONE, D + "\\Tarvmain.gid"},
        {LOG_FILE, LOG_ROOT_NONE, D + "\\UnInst.exe"},
        {LOG_FILE, LOG_ROOT_NONE, D + "\\Readme.txt"},
        {LOG_REGKEY, LOG_ROOT_HKLM, UNINSTALL_KEY},
        {LOG_REGKEY, LOG_ROOT_HKLM, APP_PATHS_KEY},
        {LOG_DIRECTORY, LOG_ROOT_NONE, P},
        {LOG_SHORTCUT, LOG_ROOT_NONE, P + "\\Tarvello.lnk"},
        {LOG_SHORTCUT, LOG_ROOT_NONE, P + "\\Tarvello Help.lnk"},
        {LOG_SHORTCUT, LOG_ROOT_NONE, P + "\\Tarvello Uninstall.lnk"},
        {LOG_SHORTCUT, LOG_ROOT_NONE, P + "\\Tarvello Readme.lnk"},
        {LOG_SHORTCUT, LOG_ROOT_NONE, K + "\\Tarvello.lnk"},
    };
}

// The records numbered in `numbers`, in that order.
static std::vector<LogRecord> pick(const std::vector<LogRecord>& all, std::initializer_list<int> numbers)
{
    std::vector<LogRecord> picked;
    for (int n : numbers)
        picked.push_back(all[n - 1]);
    return picked;
}

struct Outcome
{
    std::vector<msgbox::Shown> boxes;
    bool haveLog;
    std::string bytes;
};

static Outcome install(const std::string& D, const std::string& P, BOOL bDesktop)
{
    g_strInstallDir = D.c_str();
    g_strProgramFolder = P.c_str();
    g_bAssignHotkey = TRUE;
    g_bDesktopIcon = bDesktop;
    msgbox::start();
    theApp.RunInstallation();
    Outcome o;
    o.boxes = msgbox::shown();
    o.haveLog = read_file(join(D, PRODUCT_LOG_FILE), o.bytes);
    return o;
}

static void check_log(const Outcome& o, const std::vector<LogRecord>& expected)
{
    CHECK(o.haveLog);
    std::vector<LogRecord> got;
    CHECK(parse_log(o.bytes, got));
    CHECK_EQ(got, expected);
    CHECK(o.bytes == encode(expected));
}

static void check_final_message(const Outcome& o, UINT id, UINT flags)
{
    CHECK_EQ(o.boxes.size(), 1u);
    if (!o.boxes.empty()) {
        CHECK_EQ(o.boxes.back().id, id);
        CHECK_EQ(o.boxes.back().flags, flags);
    }
}

static void test_complete_runs()
{
    const std::string D = join(fresh_dir(S.c_str(), "Apps"), "Tarvello");
    const std::string P = join(fresh_dir(S.c_str(), "Menu"), "Tarvello");
    const std::string K = fresh_dir(S.c_str(), "Desk");
    shellfolders::set_desktop(K.c_str());
    const std::vector<LogRecord> all = full_log(D, P, K);

    CHECK_CASE("new installation directory and program folder");
    Outcome o = install(D, P, TRUE);
    check_final_message(o, IDS_INSTALLED, MB_ICONEXCLAMATION);
    check_log(o, all);
    for (const LogRecord& r : all)
        CHECK(exists(r.text) || r.kind == LOG_REGKEY);
    CHECK(reg_string(UNINSTALL_KEY, "UninstallString") == "\"" + D + "\\UnInst.exe\"");
    CHECK(reg_string(APP_PATHS_KEY, nullptr) == D + "\\Tarvmain.exe");

    CHECK_CASE("again into the same places");
    o = install(D, P, TRUE);
    check_final_message(o, IDS_INSTALLED, MB_ICONEXCLAMATION);
    check_log(o, pick(all, {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}));

    CHECK_CASE("desktop shortcut not chosen");
    const std::string D2 = join(S, "Apps\\Second"), P2 = join(S, "Menu\\Second");
    const std::string K2 = fresh_dir(S.c_str(), "Desk2");
    shellfolders::set_desktop(K2.c_str());
    o = install(D2, P2, FALSE);
    check_final_message(o, IDS_INSTALLED, MB_ICONEXCLAMATION);
    check_log(o, pick(full_log(D2, P2, K2), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    CHECK(list_dir(K2).empty());
    CHECK_CASE("");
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

    CHECK_CASE("registration fails");
    std::string D = join(S, "Apps\\NoRegistry"), P = join(S, "Menu\\NoRegistry");
    g_pfnRegCreateKeyExA = fail_create_key;
    Outcome o = install(D, P, TRUE);
    g_pfnRegCreateKeyExA = RegCreateKeyExA;
    check_final_message(o, IDS_NOT_INSTALLED, MB_ICONHAND);
    check_log(o, pick(full_log(D, P, K), {1, 2, 3, 4, 5, 6}));
    CHECK(!exists(P));

    // The upper level is made and logged; without the last one there is no program folder, so
    // no shortcut is attempted.
    CHECK_CASE("program folder whose last level cannot be made");
    D = join(S, "Apps\\NoFolder"), P = join(S, "Menu\\New\\bad<name");
    o = install(D, P, TRUE);
    check_final_message(o, IDS_NOT_INSTALLED, MB_ICONHAND);
    std::vector<LogRecord> expected = pick(full_log(D, P, K), {1, 2, 3, 4, 5, 6, 7, 8});
    expected.push_back({LOG_DIRECTORY, LOG_ROOT_NONE, join(S, "Menu\\New")});
    check_log(o, expected);
    CHECK(list_dir(join(S, "Menu\\New")).empty());
    CHECK(list_dir(K).empty());

    // COM already initialised on the thread: every Start-menu shortcut is skipped, and the
    // desktop shortcut is not attempted.
    CHECK_CASE("Start-menu step fails");
    D = join(S, "Apps\\NoShortcuts"), P = join(S, "Menu\\NoShortcuts");
    CoInitialize(nullptr);
    o = install(D, P, TRUE);
    for (int i = 0; i < 1 + 4; ++i)
        CoUninitialize();
    check_final_message(o, IDS_NOT_INSTALLED, MB_ICONHAND);
    check_log(o, pick(full_log(D, P, K), {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    CHECK(list_dir(P).empty());
    CHECK(list_dir(K).empty());
    CHECK_CASE("");
}

int main()
{
    S = check::scratch();
    shellfolders::Saved saved;
    test_complete_runs();
    test_runs_that_stop();
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, UNINSTALL_KEY);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, APP_PATHS_KEY);
    return check_summary();
}

// The installation sequence on given choices: the directory stages, the log's
// finalisation and the closing message.
#include "check.h"
#include "installation_run.h"
#include "UninstallLogFormat.h"
#include "resource.h"
#include "acl.h"

using namespace testfs;

static std::string S;
static std::string g_temp;  // the run's TMP and TEMP

struct Outcome
{
    UINT finalId = 0, finalFlags = 0;
    bool haveLog = false;
    std::vector<LogRecord> records;
};

static Outcome install(const std::string& installDir, const std::string& programFolder)
{
    InstallationRun run = run_installation({installDir, programFolder, TRUE, FALSE});
    Outcome o;
    if (!run.boxes.empty()) {
        o.finalId = run.boxes.back().id;
        o.finalFlags = run.boxes.back().flags;
    }
    o.haveLog = run.haveLog;
    o.records = run.records;
    // The log never passes through the temporary folder.
    CHECK(list_dir(g_temp).empty());
    return o;
}

static void test_stops_before_payload()
{
    std::string dir = fresh_dir(S.c_str(), "stops");
    make_dir(join(dir, "Odd"));
    SetFileAttributesA(join(dir, "Odd").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    write_file(join(dir, "file.txt"), "x");

    struct { const char* name; std::string installDir; bool haveLog; } cases[] = {
        // It does not count as a directory, yet the (empty) log still lands in it.
        {"existing hidden directory", join(dir, "Odd"), true},
        {"existing read-only directory", join(check::env_path("READONLY_DIRS"), "installation"), true},
        {"below a file", join(dir, "file.txt\\Sub"), false},
        {"invalid character", join(dir, "bad<name"), false},
        {"a last level that cannot be created", join(dir, "New\\bad<name"), false},
        {"300-character path", join(dir, std::string(300 - dir.size() - 1, 'n')), false},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        Outcome o = install(c.installDir, join(dir, "Prog"));
        CHECK_EQ(o.finalId, (UINT)IDS_NOT_INSTALLED);
        CHECK_EQ(o.finalFlags, (UINT)MB_ICONHAND);
        CHECK_EQ(msgbox::shown().size(), 1u);
        CHECK_EQ(o.haveLog, c.haveLog);
        if (o.haveLog)
            CHECK(o.records.empty());
        CHECK(!exists(join(dir, "Prog")));
        CHECK(!exists(join(dir, "file.txt\\Sub")));
    }
}

// Another run holds the folder's log open, unshared, as every run holds its own: this one
// makes nothing there, nor anywhere else, and ends with the failure message.
static void test_log_held_by_another_run()
{
    const std::string D = fresh_dir(S.c_str(), "held");
    const std::string log = join(D, PRODUCT_LOG_FILE);
    CHECK(write_file(log, "other run"));
    HANDLE hOther = CreateFileA(log.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    CHECK_NE(hOther, INVALID_HANDLE_VALUE);
    InstallationRun run = run_installation({D, join(S, "heldProg"), TRUE, FALSE});
    CloseHandle(hOther);
    CHECK_EQ(run.boxes.size(), 1u);
    if (!run.boxes.empty()) {
        CHECK_EQ(run.boxes.back().id, (UINT)IDS_NOT_INSTALLED);
        CHECK_EQ(run.boxes.back().flags, (UINT)MB_ICONHAND);
    }
    CHECK_EQ(list_dir(D), std::vector<std::string>{PRODUCT_LOG_FILE});
    std::string bytes;
    CHECK(read_file(log, bytes));
    CHECK_EQ(bytes, std::string("other run"));
    CHECK(!exists(join(S, "heldProg")));
    CHECK(list_dir(g_temp).empty());
}

// The levels of the installation folder that the run makes are closed to Everyone, below a
// folder that everyone may change (as a drive root on Windows); the parent is left as it was.
// Here the last level cannot be made, so the run stops before anything else is installed.
static void test_protected_installation_folder()
{
    std::string open = fresh_dir(S.c_str(), "protect");
    CHECK(acl::open_to_everyone(open));
    Outcome o = install(join(open, "Made\\bad<name"), join(open, "Prog"));
    CHECK_EQ(o.finalId, (UINT)IDS_NOT_INSTALLED);
    CHECK(is_dir(join(open, "Made")));
    CHECK_EQ(acl::FolderDacl(join(open, "Made")).allowed(WinWorldSid), 0u);
    CHECK_EQ(acl::FolderDacl(open).allowed(WinWorldSid) & acl::ADD_RIGHTS, acl::ADD_RIGHTS);
}

int main()
{
    S = check::scratch();
    g_temp = fresh_dir(S.c_str(), "temp");
    SetEnvironmentVariableA("TMP", g_temp.c_str());
    SetEnvironmentVariableA("TEMP", g_temp.c_str());
    test_stops_before_payload();
    test_log_held_by_another_run();
    test_protected_installation_folder();
    return check_summary();
}

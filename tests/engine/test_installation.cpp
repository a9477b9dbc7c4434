// The installation sequence on given choices: the directory stages, the log's
// finalisation and the closing message.
#include "check.h"
#include "installation_run.h"
#include "UninstallLog.h"
#include "resource.h"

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

int main()
{
    S = check::scratch();
    g_temp = fresh_dir(S.c_str(), "temp");
    SetEnvironmentVariableA("TMP", g_temp.c_str());
    SetEnvironmentVariableA("TEMP", g_temp.c_str());
    test_stops_before_payload();
    return check_summary();
}

// The uninstaller on installations made by hand: damaged and missing logs are refused with
// nothing removed, a declined confirmation changes nothing, and a confirmed run removes
// exactly what the log names.
#include "uninst_common.h"

using namespace testfs;
using namespace uninst;

static std::string S;
static std::string g_exe;  // the built UnInst.exe
static std::string g_tmp;  // the uninstaller's temporary folder
static std::string g_probe;  // a DLL that records being loaded
static const std::string TEST_KEY = "SOFTWARE\\TarvelloUninstallTest";

// An installation as the setup program leaves it: directories, files, a shortcut, a key, the
// uninstaller and its log.
struct HandInstall
{
    std::string base, D, P, key, exe, log;
    std::vector<LogRecord> records;
};

static HandInstall make_install(const std::string& name)
{
    HandInstall h;
    h.base = fresh_dir(S.c_str(), name);
    h.D = join(h.base, "Tarvello");
    h.P = join(h.base, "Menu");
    h.key = TEST_KEY + "\\" + name;
    h.exe = join(h.D, "UnInst.exe");
    h.log = join(h.D, "UnInst.dat");
    make_dir(h.D);
    make_dir(h.P);
    write_file(join(h.D, "Tarvmain.exe"), "main");
    write_file(join(h.D, "Readme.txt"), "readme");
    CopyFileA(g_exe.c_str(), h.exe.c_str(), FALSE);
    write_file(join(h.P, "Tarvello.lnk"), "link");
    create_key(h.key);
    h.records = {
        {1, 0, h.D},
        {2, 0, join(h.D, "Tarvmain.exe")},
        {2, 0, h.exe},
        {2, 0, join(h.D, "Readme.txt")},
        {3, HKLM_ROOT, h.key},
        {1, 0, h.P},
        {4, 0, join(h.P, "Tarvello.lnk")},
    };
    return h;
}

static bool all_there(const HandInstall& h)
{
    bool ok = true;
    for (const LogRecord& r : h.records)
        ok = ok && (r.kind == 3 ? key_exists(r.text) : exists(r.text));
    return ok;
}

static void test_refused_logs()
{
    const std::string longPath = "C:\\" + std::string(257, 'x');  // 260 bytes
    struct { const char* name; std::string tail; bool noLog; } cases[] = {
        {"log cut inside a record's header", le32(2) + le32(0), false},
        {"log cut inside a record's text", le32(2) + le32(0) + le32(20) + "C:\\short", false},
        {"length far beyond the file", le32(2) + le32(0) + le32(0xFFFFFFF0) + "C:\\x", false},
        {"text of 260 bytes", record(2, 0, longPath), false},
        {"kind 0", record(0, 0, "C:\\x"), false},
        {"kind 5", record(5, 0, "C:\\x"), false},
        {"key with root 0", record(3, 0, "SOFTWARE\\X"), false},
        {"key under HKEY_CURRENT_USER", record(3, 0x80000001, "SOFTWARE\\X"), false},
        {"file with the key's root", record(2, HKLM_ROOT, "C:\\x"), false},
        {"trailing garbage", "\x01\x02\x03", false},
        {"NUL in a text", record(2, 0, std::string("C:\\a\0b", 6)), false},
        {"relative path", record(2, 0, "Tarvello\\Readme.txt"), false},
        {"path without a drive", record(2, 0, "\\Tarvello\\Readme.txt"), false},
        {"drive without a backslash", record(4, 0, "C:Tarvello.lnk"), false},
        {"empty directory path", record(1, 0, ""), false},
        {"key with a leading backslash", record(3, HKLM_ROOT, "\\SOFTWARE\\X"), false},
        {"key with a trailing backslash", record(3, HKLM_ROOT, "SOFTWARE\\X\\"), false},
        {"empty key path", record(3, HKLM_ROOT, ""), false},
        {"key with an empty component", record(3, HKLM_ROOT, "SOFTWARE\\\\X"), false},
        {"no log at all", "", true},
    };
    int n = 0;
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        HandInstall h = make_install("refused" + std::to_string(++n));
        // The damage comes after sound records: none of them may be undone.
        std::string bytes = encode(h.records) + c.tail;
        if (c.noLog)
            DeleteFileA(h.log.c_str());
        else
            write_file(h.log, bytes);

        boxdriver::Run run = boxdriver::run(h.exe, {});
        CHECK(run.ended);
        CHECK_EQ(run.boxes.size(), 1u);
        if (!run.boxes.empty())
            check_box(run.boxes[0], g_exe, text_of(g_exe, c.noLog ? IDS_LOG_UNREADABLE : IDS_LOG_DAMAGED), {IDOK});
        std::string after;
        CHECK(c.noLog ? !exists(h.log) : read_file(h.log, after) && after == bytes);
        CHECK(all_there(h));
        CHECK(list_dir(g_tmp).empty());
    }
    CHECK_CASE("");
}

static void test_declined()
{
    HandInstall h = make_install("declined");
    write_file(h.log, encode(h.records));
    boxdriver::Run run = boxdriver::run(h.exe, {IDNO});
    CHECK(run.ended);
    CHECK_EQ(run.boxes.size(), 1u);
    if (!run.boxes.empty())
        check_box(run.boxes[0], g_exe, text_of(g_exe, IDS_CONFIRM), {IDYES, IDNO});
    CHECK(all_there(h) && exists(h.log));
    CHECK(list_dir(g_tmp).empty());
}

// 259 bytes, the longest text a record may hold, naming a file that is not there.
static std::string longest_missing_path()
{
    std::string path = "C:\\NoSuchFolder";
    while (path.size() + 51 <= 259)
        path += "\\" + std::string(50, 'n');
    return path + "\\" + std::string(259 - path.size() - 1, 'f');
}

static void test_removed()
{
    HandInstall h = make_install("removed");
    // What the log does not name stays: a file beside the installation, a sibling key.
    write_file(join(h.base, "other.txt"), "other");
    const std::string sibling = h.key + "-sibling";
    create_key(sibling);
    // Records of things already gone are no failure.
    std::vector<LogRecord> records = h.records;
    CHECK_EQ(longest_missing_path().size(), 259u);
    records.push_back({2, 0, longest_missing_path()});
    records.push_back({1, 0, join(h.base, "GoneAlready")});
    records.push_back({3, HKLM_ROOT, h.key + "\\GoneAlready"});
    write_file(h.log, encode(records));

    boxdriver::Run run = boxdriver::run(h.exe, {IDYES});
    CHECK(run.ended);
    CHECK_EQ(run.boxes.size(), 2u);
    if (run.boxes.size() == 2) {
        check_box(run.boxes[0], g_exe, text_of(g_exe, IDS_CONFIRM), {IDYES, IDNO});
        check_box(run.boxes[1], g_exe, text_of(g_exe, IDS_REMOVED), {IDOK});
    }
    CHECK(!exists(h.D));
    CHECK(!exists(h.P));
    CHECK(!key_exists(h.key));
    CHECK(key_exists(sibling));
    CHECK(list_dir(h.base) == std::vector<std::string>{"other.txt"});
    check_finishing_copy(g_tmp);
}

// More leftovers than the box can list: as many as fit, newest first, then "...".
static void test_long_leftover_list()
{
    std::string base = fresh_dir(S.c_str(), "long");
    std::string D = join(base, "Tarvello");
    make_dir(D);
    std::vector<LogRecord> records = {{1, 0, D}};
    std::vector<std::string> dirs;
    for (int i = 0; i < 40; ++i) {
        // Each folder holds a file of the user's, so each stays: 40 lines of about 150 bytes.
        dirs.push_back(join(D, std::to_string(i) + std::string(140, 'd')));
        make_dir(dirs.back());
        write_file(join(dirs.back(), "mine.txt"), "mine");
        records.push_back({1, 0, dirs.back()});
    }
    std::string exe = join(D, "UnInst.exe");
    CopyFileA(g_exe.c_str(), exe.c_str(), FALSE);
    write_file(join(D, "UnInst.dat"), encode(records));

    boxdriver::Run run = boxdriver::run(exe, {IDYES});
    CHECK(run.ended);
    CHECK_EQ(run.boxes.size(), 2u);
    if (run.boxes.size() != 2)
        return;
    const std::string& text = run.boxes[1].text;
    const std::string head = text_of(g_exe, IDS_NOT_ALL_REMOVED) + "\n\n" + dirs.back() + "\n";
    const std::string tail = "...\n\n" + text_of(g_exe, IDS_NOT_ALL_REMOVED_END);
    CHECK(text.compare(0, head.size(), head) == 0);
    CHECK(text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0);
    CHECK(text.find(dirs.front()) == std::string::npos);
    CHECK(text.size() < 3000);
    for (const std::string& dir : dirs)
        CHECK(exists(join(dir, "mine.txt")));
    check_finishing_copy(g_tmp);
}

// An empty log records nothing: the uninstaller removes only the log and itself, and the
// folder, which the installation did not make, stays.
static void test_empty_log()
{
    std::string D = fresh_dir(S.c_str(), "empty");
    std::string exe = join(D, "UnInst.exe");
    CopyFileA(g_exe.c_str(), exe.c_str(), FALSE);
    write_file(join(D, "UnInst.dat"), "");
    boxdriver::Run run = boxdriver::run(exe, {IDYES});
    CHECK(run.ended);
    CHECK_EQ(run.boxes.size(), 2u);
    if (run.boxes.size() == 2)
        check_box(run.boxes[1], g_exe, text_of(g_exe, IDS_REMOVED), {IDOK});
    CHECK(exists(D) && list_dir(D).empty());
    check_finishing_copy(g_tmp);
}

// The finishing copy's command line typed by hand carries no process of an original to wait
// for: the program does nothing at all.
static void test_switch_without_original()
{
    HandInstall h = make_install("switch");
    write_file(h.log, encode(h.records));
    boxdriver::Run run = boxdriver::run(h.exe, {}, "/finish 4000000 \"" + h.exe + "\"");
    CHECK(run.ended);
    CHECK(run.boxes.empty());
    CHECK(all_there(h) && exists(h.log));
}

// A DLL of a name the uninstaller loads after its start (the theme library, when its first
// box opens), planted beside it and preferred by Wine to its own (the test runs with
// uxtheme=n,b), is never loaded: not by the original, nor by the finishing copy, whose
// current folder is its own.
static void test_planted_dll()
{
    HandInstall h = make_install("planted");
    write_file(h.log, encode(h.records));
    CopyFileA(g_probe.c_str(), join(h.D, "uxtheme.dll").c_str(), FALSE);

    boxdriver::Run run = boxdriver::run(h.exe, {IDYES});
    CHECK(run.ended);
    CHECK_EQ(run.boxes.size(), 2u);
    if (run.boxes.size() == 2)
        check_box(run.boxes[1], g_exe, leftovers_text(g_exe, {h.D}), {IDOK});
    CHECK(list_dir(h.D) == std::vector<std::string>{"uxtheme.dll"});
    check_finishing_copy(g_tmp);
}

int main(int argc, char** argv)
{
    S = check::scratch();
    if (argc < 3) {
        printf("usage: test_logs <UnInst.exe> <probe DLL>\n");
        return 2;
    }
    g_exe = argv[1];
    g_probe = argv[2];
    std::replace(g_exe.begin(), g_exe.end(), '/', '\\');
    std::replace(g_probe.begin(), g_probe.end(), '/', '\\');
    g_tmp = use_private_temp(S);
    create_key(TEST_KEY);

    test_refused_logs();
    test_declined();
    test_removed();
    test_long_leftover_list();
    test_empty_log();
    test_switch_without_original();
    test_planted_dll();

    delete_key_tree(TEST_KEY);
    return check_summary();
}

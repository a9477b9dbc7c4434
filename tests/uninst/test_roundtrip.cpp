// A whole installation, then the uninstaller started from the target of its Start-menu
// shortcut: nothing of the product remains, after one installation or two into the same
// places, with installation folders up to the longest the wizard accepts and in code page 932
// too; and what it must leave (a file of the user's, a
// file in use, a key that gained a subkey) stays, listed in its final box.
#include "uninst_common.h"
#include "installation_run.h"
#include "resource.h"
#include "shellfolders.h"
#include "unixshell.h"

using namespace testfs;
using namespace uninst;

static std::string S;
static std::string g_exe;  // the built UnInst.exe, for its texts
static std::string g_tmp;
static std::string g_programs;  // the user's Programs folder for this run

struct Installed
{
    std::string D, P, uninstaller;
    std::vector<LogRecord> records;
};

static bool product_item_exists(const LogRecord& r)
{
    return r.kind == LOG_REGKEY ? key_exists(r.text) : exists(r.text);
}

// Installs with every option into D and P, the desktop being K; of D one level is new, of P
// `programLevels`.
static Installed install(const std::string& D, const std::string& P, const std::string& K, size_t programLevels = 1)
{
    Installed inst;
    inst.D = D;
    inst.P = P;
    InstallationRun run = run_installation({D, P});
    CHECK_EQ(run.boxes.size(), 1u);
    if (!run.boxes.empty())
        CHECK_EQ(run.boxes.back().id, (UINT)IDS_INSTALLED);
    CHECK(run.haveLog);
    inst.records = run.records;
    CHECK_EQ(inst.records.size(), 13u + programLevels);
    for (const LogRecord& r : inst.records)
        CHECK(product_item_exists(r));
    CHECK(exists(join(K, "Tarvello.lnk")));
    inst.uninstaller = shelllink::read(join(inst.P, "Tarvello Uninstall.lnk")).target;
    CHECK_EQ(lower(inst.uninstaller), lower(join(inst.D, "UnInst.exe")));
    return inst;
}

// The same into new folders below `name`, and a program folder of that name.
static Installed install_below(const std::string& name, const std::string& K)
{
    std::string base = fresh_dir(S.c_str(), name);
    return install(join(base, "Tarvello"), join(g_programs, name), K);
}

// Installed twice into the same places: the second run makes neither folder, and its log
// carries the first run's records of them.
static Installed install_twice_below(const std::string& name, const std::string& K)
{
    Installed first = install_below(name, K);
    return install(first.D, first.P, K);
}

static void test_nothing_remains(const std::string& K, const Installed& inst)
{
    run_uninstaller(g_exe, inst.uninstaller, {IDYES}, {confirm_box(g_exe), message_box(g_exe, IDS_REMOVED)});
    for (const LogRecord& r : inst.records) {
        CHECK_CASE(r.text.c_str());
        CHECK(!product_item_exists(r));
    }
    // The folders that held the installation were there before it and stay.
    CHECK(list_dir(inst.D.substr(0, inst.D.rfind('\\'))).empty());
    CHECK(exists(K));
    check_finishing_copy(g_tmp);
}

static void test_what_must_stay(const std::string& K)
{
    Installed inst = install_below("Kept", K);
    const std::string userFile = join(inst.D, "My notes.txt");
    const std::string readme = join(inst.D, "Readme.txt");
    const std::string userKey = std::string(APP_PATHS_ENTRY_KEY) + "\\Added by the user";
    write_file(userFile, "mine");
    create_key(userKey);
    // Open without delete sharing, as a viewer that shows the readme would.
    HANDLE hReadme = CreateFileA(readme.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    CHECK_NE(hReadme, INVALID_HANDLE_VALUE);

    // Newest record first: the key, then the readme; the folder after the last file.
    run_uninstaller(g_exe, inst.uninstaller, {IDYES},
                    {confirm_box(g_exe),
                     leftovers_box(g_exe, {"HKEY_LOCAL_MACHINE\\" + std::string(APP_PATHS_ENTRY_KEY), readme, inst.D})});
    CloseHandle(hReadme);

    std::vector<std::string> left = list_dir(inst.D);
    std::sort(left.begin(), left.end());
    CHECK_EQ(left, (std::vector<std::string>{"My notes.txt", "Readme.txt"}));
    CHECK(key_exists(userKey));
    for (const LogRecord& r : inst.records) {
        CHECK_CASE(r.text.c_str());
        bool kept = r.text == inst.D || r.text == readme || r.text == APP_PATHS_ENTRY_KEY;
        CHECK_EQ(product_item_exists(r), kept);
    }
    check_finishing_copy(g_tmp);

    delete_key_tree(APP_PATHS_ENTRY_KEY);
    DeleteFileA(readme.c_str());
    DeleteFileA(userFile.c_str());
    RemoveDirectoryA(inst.D.c_str());
}

// Installation folders up to the longest the wizard accepts: 246 characters, after which
// "\Tarvmain.exe" ends just below MAX_PATH.
static void test_long_install_folders(const std::string& K)
{
    for (size_t n : {180, 246}) {
        std::string name = std::to_string(n) + " characters";
        CHECK_CASE(name.c_str());
        std::string base = fresh_dir(S.c_str(), "Len" + std::to_string(n));
        test_nothing_remains(K, install(path_of_length(base, n), join(g_programs, "Len" + std::to_string(n)), K));
    }
}

// Under code page 932 a program folder of 90 double-byte characters, some with the trail byte
// 0x5C, gives shortcut paths longer than MAX_PATH - 1 bytes yet shorter in characters: the
// installation records them, and the uninstaller takes them as they are.
static void test_double_byte_program_folder(const std::string& K)
{
    if (!CHECK_EQ(GetACP(), 932u))
        return;
    // Below an upper level long enough, as the Start menu's folder is, for the longest shortcut
    // path to take about 280 bytes wherever the scratch folder is.
    std::string base = fresh_dir(S.c_str(), "DoubleByte");
    std::string P = join(g_programs, std::string(std::max<int>(1, 280 - (int)(g_programs.size() + 2 + 180 + 23)), 'p'));
    // Two levels of 45 characters: one of 90 would take 270 bytes in the UTF-8 name that Wine
    // gives the Unix file system, whose limit of 255 a name then loses its end to, silently.
    for (int level = 0; level < 2; ++level) {
        P += "\\";
        for (int i = 0; i < 45; i += 2)
            P += i + 1 < 45 ? "\x82\xA0\x95\x5C" : "\x82\xA0";  // a kana, and a kanji ending in 0x5C
    }
    Installed inst = install(join(base, "Tarvello"), P, K, 3);
    const std::string longest = join(inst.P, "Tarvello Uninstall.lnk");
    int cch = MultiByteToWideChar(CP_ACP, 0, longest.c_str(), -1, nullptr, 0) - 1;
    CHECK(longest.size() > 259u);
    CHECK(cch < 260);
    CHECK_NE(std::find(inst.records.begin(), inst.records.end(), LogRecord{LOG_SHORTCUT, LOG_ROOT_NONE, longest}), inst.records.end());
    test_nothing_remains(K, inst);
}

// Wine keeps the desktop as a link to the user's home, and a system may redirect it: a
// shortcut saved through a desktop that is a link goes through it too, although its handle
// ends at the link's target.
static void test_linked_desktop(const std::string& K)
{
    const std::string target = fresh_dir(S.c_str(), "DesktopTarget");
    const std::string linked = join(S, "LinkedDesktop");
    if (!CHECK(unixshell::make_link(target, linked)))
        return;
    shellfolders::set_desktop(linked.c_str());
    test_nothing_remains(linked, install_below("ThroughLinkedDesktop", linked));
    CHECK(list_dir(target).empty());
    shellfolders::set_desktop(K.c_str());
}

int main(int argc, char** argv)
{
    S = check::scratch();
    if (argc < 2) {
        printf("usage: test_roundtrip <UnInst.exe> [codepage932]\n");
        return 2;
    }
    g_exe = windows_path(argv[1]);
    g_tmp = use_private_temp(S);

    shellfolders::Moved desktop("Desktop", S.c_str()), programs("Programs", S.c_str());
    const std::string& K = desktop.path;
    g_programs = programs.path;
    delete_key_tree(UNINSTALL_ENTRY_KEY);
    delete_key_tree(APP_PATHS_ENTRY_KEY);

    if (argc > 2 && std::string(argv[2]) == "codepage932") {
        test_double_byte_program_folder(K);
        return check_summary();
    }
    test_nothing_remains(K, install_below("Complete", K));
    test_nothing_remains(K, install_twice_below("Twice", K));
    test_long_install_folders(K);
    test_what_must_stay(K);
    test_linked_desktop(K);
    return check_summary();
}

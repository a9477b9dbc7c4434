// A whole installation, then the uninstaller started from the target of its Start-menu
// shortcut: nothing of the product remains, after one installation or two into the same
// places, with installation and program folders up to the longest the wizard accepts, and in
// code page 932 with folders at the byte boundary and at the character limit and with shell
// folders beyond MAX_PATH bytes; and what it must leave (a file of the user's, a file in use,
// a key that gained a subkey) stays, listed in its final box.
#include "uninst_common.h"
#include "installation_run.h"
#include "resource.h"
#include "shellfolders.h"
#include "unixshell.h"
#include "Product.h"

using namespace testfs;
using namespace uninst;

static std::string S;
static std::string g_exe;  // the built UnInst.exe, for its texts
static uninst::TempFolders g_tmp;
static std::string g_programs;  // the user's Programs folder for this run

struct Installed
{
    std::string above;  // the folder that held the installation folder before it was made
    std::string D, P, uninstaller;
    std::vector<LogRecord> records;
};

// The levels of `path` below `dir`: its separators past it, as whole characters, since a trail
// byte may be 0x5C.
static size_t levels_below(const std::string& dir, const std::string& path)
{
    size_t n = 0;
    for (const char* p = path.c_str() + dir.size(); *p; p = CharNextA(p))
        n += *p == '\\';
    return n;
}

static bool product_item_exists(const LogRecord& r)
{
    return r.kind == LOG_REGKEY ? key_exists(r.text) : exists(r.text);
}

// Installs with every option into D and P, the desktop being K; D lies in `above`, and of P
// `programLevels` levels are new.
static Installed install(const std::string& above, const std::string& D, const std::string& P, const std::string& K,
                         size_t programLevels = 1)
{
    Installed inst;
    inst.above = above;
    inst.D = D;
    inst.P = P;
    InstallationRun run = run_installation({D, P});
    CHECK_EQ(run.boxes.size(), 1u);
    if (!run.boxes.empty())
        CHECK_EQ(run.boxes.back().id, (UINT)IDS_INSTALLED);
    CHECK(run.haveLog);
    inst.records = run.records;
    CHECK_EQ(inst.records.size(), 12u + levels_below(above, D) + programLevels);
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
    return install(base, join(base, "Tarvello"), join(g_programs, name), K);
}

// Installed twice into the same places: the second run makes neither folder, and its log
// carries the first run's records of them.
static Installed install_twice_below(const std::string& name, const std::string& K)
{
    Installed first = install_below(name, K);
    return install(first.above, first.D, first.P, K);
}

static void test_nothing_remains(const std::string& K, const Installed& inst)
{
    run_uninstaller(g_exe, inst.uninstaller, {IDYES}, {confirm_box(g_exe), message_box(g_exe, IDS_REMOVED)});
    for (const LogRecord& r : inst.records) {
        CHECK_CASE(r.text.c_str());
        CHECK(!product_item_exists(r));
    }
    // The folders that held the installation were there before it and stay.
    CHECK(list_dir(inst.above).empty());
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

// Installation folders up to the longest the wizard accepts, 246 characters, after which
// "\Tarvmain.exe" ends just below MAX_PATH; program folders up to the longest the page accepts,
// 236, after which "\Tarvello Uninstall.lnk" does.
static void test_long_folders(const std::string& K)
{
    struct
    {
        size_t cchInstallDir, cchProgramFolder;  // 0: a short one
    } rows[] = {{180, 0}, {246, 0}, {0, 236}, {246, 236}};
    for (const auto& row : rows) {
        std::string name = std::to_string(row.cchInstallDir) + " and " + std::to_string(row.cchProgramFolder) + " characters";
        CHECK_CASE(name.c_str());
        std::string base = fresh_dir(S.c_str(), "Long");
        std::string programs = join(g_programs, "Long");
        std::string D = row.cchInstallDir ? path_of_length(base, row.cchInstallDir) : join(base, "Tarvello");
        std::string P = row.cchProgramFolder ? path_of_length(programs, row.cchProgramFolder, 'p') : programs;
        test_nothing_remains(K, install(base, D, P, K, row.cchProgramFolder ? 2 : 1));
        RemoveDirectoryA(base.c_str());
    }
}

// The longest names that the installation puts into its folders.
static const char s_szLongestFile[] = "Tarvmain.exe";
static const char s_szLongestShortcut[] = "Tarvello Uninstall.lnk";

// Where a folder of a row ends.
enum Boundary
{
    SHORT_FOLDER,     // one level of a few characters
    AT_BYTES,         // the longest path in it takes MAX_PATH bytes, one more than an ANSI buffer
                      // of MAX_PATH holds
    AT_CHARACTERS,    // the longest that fits: its longest path takes MAX_PATH - 1 characters
};

// The folder below `dir` that `boundary` asks for, given the longest name in it; that longest
// path is checked against the boundary.
static std::string folder_at(const std::string& dir, Boundary boundary, const char* pszLongestName)
{
    std::string name = std::string("\\") + pszLongestName;
    if (boundary == SHORT_FOLDER)
        return join(dir, "Tarvello");
    std::string folder = boundary == AT_BYTES ? double_byte_path(dir, MAX_PATH, MAX_PATH - name.size())
                                              : double_byte_path(dir, MAX_PATH - 1 - (int)name.size());
    std::string longest = folder + name;
    CHECK(char_count(longest) < MAX_PATH);
    if (boundary == AT_BYTES)
        CHECK_EQ(longest.size(), (size_t)MAX_PATH);
    else
        CHECK(char_count(longest) == MAX_PATH - 1 && longest.size() > 2 * MAX_PATH - 100);
    return folder;
}

// Under code page 932 the installation folder and the program folder at the byte boundary and at
// the character limit (246 and 236 characters, nearly all double-byte, far more bytes): the
// installation records everything in them, and the uninstaller removes it all.
static void test_double_byte_folders(const std::string& K)
{
    if (!CHECK_EQ(GetACP(), 932u))
        return;
    struct
    {
        const char* name;
        Boundary installDir, programFolder;
        bool twice;  // installed again over the first: the second run carries the first's log
    } rows[] = {
        {"a shortcut path of MAX_PATH bytes", SHORT_FOLDER, AT_BYTES, false},
        {"the longest program folder", SHORT_FOLDER, AT_CHARACTERS, false},
        {"a file path of MAX_PATH bytes", AT_BYTES, SHORT_FOLDER, false},
        {"the longest installation folder", AT_CHARACTERS, SHORT_FOLDER, false},
        {"both the longest", AT_CHARACTERS, AT_CHARACTERS, false},
        {"both the longest, installed twice", AT_CHARACTERS, AT_CHARACTERS, true},
    };
    for (const auto& row : rows) {
        CHECK_CASE(row.name);
        std::string base = fresh_dir(S.c_str(), "DoubleByte");
        std::string D = folder_at(base, row.installDir, s_szLongestFile);
        std::string P = folder_at(g_programs, row.programFolder, s_szLongestShortcut);
        Installed inst = install(base, D, P, K, levels_below(g_programs, P));
        if (row.twice)
            inst = install(base, D, P, K, levels_below(g_programs, P));
        test_nothing_remains(K, inst);
        RemoveDirectoryA(base.c_str());
    }
}

// Under code page 932 the user's Programs and Desktop folders at more than MAX_PATH bytes, though
// far below MAX_PATH characters: the setup program reads them as the uninstaller's rules do, so
// the shortcuts go into them and are removed from them.
static void test_double_byte_shell_folders()
{
    if (!CHECK_EQ(GetACP(), 932u))
        return;
    // Inside the profile, beside the run's own Programs folder.
    const std::string inProfile = g_programs.substr(0, g_programs.rfind('\\'));
    std::string programs = double_byte_path(fresh_dir(inProfile.c_str(), "LongPrograms"), 170);
    std::string desktop = double_byte_path(fresh_dir(S.c_str(), "LongDesktop"), 170);
    for (const std::string& folder : {programs, desktop}) {
        CHECK(folder.size() > MAX_PATH);
        CHECK(SHCreateDirectoryExA(nullptr, folder.c_str(), nullptr) == ERROR_SUCCESS);
    }
    shellfolders::set_folder("Programs", programs.c_str());
    shellfolders::set_desktop(desktop.c_str());
    // Read otherwise, the default folders would receive the installation's shortcuts.
    if (CHECK_STR(ProductReadProgramsDir(), programs.c_str())) {
        std::string base = fresh_dir(S.c_str(), "BelowLongShellFolders");
        test_nothing_remains(desktop, install(base, join(base, "Tarvello"), join(programs, "Tarvello"), desktop));
    }
    shellfolders::set_folder("Programs", g_programs.c_str());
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
        test_double_byte_folders(K);
        test_double_byte_shell_folders();
        shellfolders::set_desktop(K.c_str());
        return check_summary();
    }
    test_nothing_remains(K, install_below("Complete", K));
    test_nothing_remains(K, install_twice_below("Twice", K));
    test_long_folders(K);
    test_what_must_stay(K);
    test_linked_desktop(K);
    return check_summary();
}

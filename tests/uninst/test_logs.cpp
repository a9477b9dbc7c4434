// The uninstaller on installations made by hand: damaged and missing logs, and logs that name
// anything an installation of the product does not make, are refused with nothing removed; a
// declined confirmation changes nothing; a confirmed run removes exactly what the log names.
#include "uninst_common.h"
#include "shellfolders.h"
#include "unixshell.h"
#include "format_faults.h"

using namespace testfs;
using namespace uninst;

static std::string S;
static std::string g_exe;  // the built UnInst.exe
static uninst::TempFolders g_tmp;  // where the finishing copies go, and the user's TEMP
static std::string g_probe;  // a DLL that records being loaded
static std::string g_programs;  // the user's Programs folder for this run
static std::string g_planted;  // a program that records being run

// An installation as the setup program leaves it: directories, files, a shortcut in a program
// folder of its own, both keys, the uninstaller and its log.
struct HandInstall
{
    std::string base, D, P, exe, log;
    std::vector<LogRecord> records;
};

static HandInstall make_install(const std::string& name)
{
    HandInstall h;
    h.base = fresh_dir(S.c_str(), name);
    h.D = join(h.base, "Tarvello");
    h.P = join(g_programs, name);
    h.exe = join(h.D, "UnInst.exe");
    h.log = join(h.D, PRODUCT_LOG_FILE);
    make_dir(h.D);
    make_dir(h.P);
    write_file(join(h.D, "Tarvmain.exe"), "main");
    write_file(join(h.D, "Readme.txt"), "readme");
    CopyFileA(g_exe.c_str(), h.exe.c_str(), FALSE);
    shelllink::write(join(h.P, "Tarvello.lnk"), join(h.D, "Tarvmain.exe"));
    register_product(h.D);
    h.records = {
        {LOG_DIRECTORY, LOG_ROOT_NONE, h.D},
        {LOG_FILE, LOG_ROOT_NONE, join(h.D, "Tarvmain.exe")},
        {LOG_FILE, LOG_ROOT_NONE, h.exe},
        {LOG_FILE, LOG_ROOT_NONE, join(h.D, "Readme.txt")},
        {LOG_REGKEY, LOG_ROOT_HKLM, UNINSTALL_ENTRY_KEY},
        {LOG_REGKEY, LOG_ROOT_HKLM, APP_PATHS_ENTRY_KEY},
        {LOG_DIRECTORY, LOG_ROOT_NONE, h.P},
        {LOG_SHORTCUT, LOG_ROOT_NONE, join(h.P, "Tarvello.lnk")},
    };
    return h;
}

static bool all_there(const HandInstall& h)
{
    bool ok = true;
    for (const LogRecord& r : h.records)
        ok = ok && (r.kind == LOG_REGKEY ? key_exists(r.text) : exists(r.text));
    return ok;
}

// A damaged log, and no log at all: nothing is removed, and the log is left as it was.
static void test_refused_logs()
{
    struct Row { std::string name, tail; bool noLog; };
    std::vector<Row> rows = {{"no log at all", "", true}};
    for (const FormatFault& fault : format_faults())
        rows.push_back({fault.name, fault.tail, false});
    int n = 0;
    for (auto& c : rows) {
        CHECK_CASE(c.name.c_str());
        HandInstall h = make_install("refused" + std::to_string(++n));
        // The damage comes after sound records: none of them may be undone.
        std::string bytes = encode(h.records) + c.tail;
        if (c.noLog)
            DeleteFileA(h.log.c_str());
        else
            write_file(h.log, bytes);

        run_uninstaller(g_exe, h.exe, {}, {message_box(g_exe, c.noLog ? IDS_LOG_UNREADABLE : IDS_LOG_DAMAGED)});
        std::string after;
        if (c.noLog)
            CHECK(!exists(h.log));
        else if (CHECK(read_file(h.log, after)))
            CHECK_EQ(after, bytes);
        CHECK(all_there(h));
        CHECK(g_tmp.copies().empty());
    }
}

// What a hostile log aims at: files, folders and keys that no installation of the product
// makes, each of which must outlive every hostile row.
struct Canaries
{
    std::string E, doc, link, ownLink, emptyDir, systemFile, rootDir, vendorDir;
    std::vector<std::string> keys;

    bool all_there() const
    {
        bool ok = exists(doc) && exists(link) && exists(ownLink) && is_dir(emptyDir) && exists(systemFile) && is_dir(rootDir) &&
                  is_dir(vendorDir);
        for (const std::string& key : keys)
            ok = ok && key_exists(key);
        return ok;
    }
};

static Canaries make_canaries()
{
    Canaries c;
    c.E = fresh_dir(S.c_str(), "Elsewhere");
    c.doc = join(c.E, "Thesis.doc");
    write_file(c.doc, "a user's document");
    c.link = join(c.E, "Other.lnk");
    shelllink::write(c.link, c.doc);
    // The user's own shortcut under the product's name, kept with the documents: each hostile
    // row points it at that row's installation, as a link the uninstaller would remove.
    c.ownLink = join(c.E, "Tarvello.lnk");
    shelllink::write(c.ownLink, c.doc);
    c.emptyDir = fresh_dir(c.E.c_str(), "Empty");
    char sys[MAX_PATH];
    GetSystemDirectoryA(sys, MAX_PATH);
    c.systemFile = join(sys, "tarvcanary.dll");
    write_file(c.systemFile, "a system file");
    // Empty folders of others': one at a drive's root, whose removal by an administrator is a
    // known way up to the system's rights on Windows, and a vendor's in the shared program data.
    c.rootDir = "C:\\Config.Msi";
    make_dir(c.rootDir);
    c.vendorDir = "C:\\ProgramData\\SomeVendor";
    make_dir(c.vendorDir);
    c.keys = {"SOFTWARE\\TarvelloCanary", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other Product",
              std::string(UNINSTALL_ENTRY_KEY) + "\\Sub"};
    for (const std::string& key : c.keys)
        create_key(key);
    return c;
}

static void remove_canaries(const Canaries& c)
{
    DeleteFileA(c.systemFile.c_str());
    RemoveDirectoryA(c.rootDir.c_str());
    RemoveDirectoryA(c.vendorDir.c_str());
    for (const std::string& key : c.keys)
        delete_key_tree(key);
}

// %D is the installation folder, %R the same below the scratch folder, %E the canaries'
// folder, %F the system canary's path.
static std::string expand(std::string text, const HandInstall& h, const Canaries& c)
{
    for (auto [mark, value] : {std::pair<std::string, std::string>{"%D", h.D}, {"%R", h.D.substr(S.size() + 1)},
                               {"%E", c.E}, {"%F", c.systemFile}}) {
        for (size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, mark.size(), value);
    }
    return text;
}

// One record too many, after a sound log: the uninstaller refuses the whole log and removes
// nothing, neither what the hostile record aims at nor what the sound ones name.
static void test_hostile_logs()
{
    struct { const char* name; unsigned kind, root; const char* text; } cases[] = {
        {"a file in the system folder", LOG_FILE, LOG_ROOT_NONE, "%F"},
        {"a user's document", LOG_FILE, LOG_ROOT_NONE, "%E\\Thesis.doc"},
        {"a document reached through ..", LOG_FILE, LOG_ROOT_NONE, "%D\\..\\..\\Elsewhere\\Thesis.doc"},
        {"a document through \\\\?\\", LOG_FILE, LOG_ROOT_NONE, "\\\\?\\%E\\Thesis.doc"},
        {"a document through \\\\.\\", LOG_FILE, LOG_ROOT_NONE, "\\\\.\\%E\\Thesis.doc"},
        {"a document with a trailing dot", LOG_FILE, LOG_ROOT_NONE, "%E\\Thesis.doc."},
        {"a document with a trailing space", LOG_FILE, LOG_ROOT_NONE, "%E\\Thesis.doc "},
        {"a product file's stream", LOG_FILE, LOG_ROOT_NONE, "%D\\Tarvmain.exe:hidden"},
        {"a product file through \\\\?\\", LOG_FILE, LOG_ROOT_NONE, "\\\\?\\%D\\Readme.txt"},
        {"a product file through \\\\.\\", LOG_FILE, LOG_ROOT_NONE, "\\\\.\\%D\\Readme.txt"},
        {"a product file with a trailing dot", LOG_FILE, LOG_ROOT_NONE, "%D\\Readme.txt."},
        {"a product file with a trailing space", LOG_FILE, LOG_ROOT_NONE, "%D\\Readme.txt "},
        {"a product file through ..", LOG_FILE, LOG_ROOT_NONE, "%D\\..\\Tarvello\\Readme.txt"},
        {"a file of another name in the product folder", LOG_FILE, LOG_ROOT_NONE, "%D\\Notes.txt"},
        {"a product file's name in a subfolder", LOG_FILE, LOG_ROOT_NONE, "%D\\Sub\\Tarvmain.exe"},
        {"a product file's name elsewhere", LOG_FILE, LOG_ROOT_NONE, "%E\\Tarvmain.exe"},
        {"a document as a shortcut", LOG_SHORTCUT, LOG_ROOT_NONE, "%E\\Thesis.doc"},
        {"a link of another name", LOG_SHORTCUT, LOG_ROOT_NONE, "%E\\Other.lnk"},
        {"a shortcut's name without its extension", LOG_SHORTCUT, LOG_ROOT_NONE, "%E\\Tarvello"},
        {"the shortcut extension alone, as of a file without a shortcut", LOG_SHORTCUT, LOG_ROOT_NONE, "%E\\.lnk"},
        {"the user's own shortcut to the product, outside the shell's folders", LOG_SHORTCUT, LOG_ROOT_NONE, "%E\\Tarvello.lnk"},
        {"an empty folder elsewhere", LOG_DIRECTORY, LOG_ROOT_NONE, "%E\\Empty"},
        {"a folder below the product folder", LOG_DIRECTORY, LOG_ROOT_NONE, "%D\\Sub"},
        {"a key of nobody's", LOG_REGKEY, LOG_ROOT_HKLM, "SOFTWARE\\TarvelloCanary"},
        {"another product's uninstall key", LOG_REGKEY, LOG_ROOT_HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other Product"},
        {"a key below the product's", LOG_REGKEY, LOG_ROOT_HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvello\\Sub"},
        {"the key above the product's", LOG_REGKEY, LOG_ROOT_HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    };
    Canaries canaries = make_canaries();
    int n = 0;
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        HandInstall h = make_install("hostile" + std::to_string(++n));
        shelllink::write(canaries.ownLink, join(h.D, "Tarvmain.exe"));
        std::string bytes = encode(h.records) + record(c.kind, c.root, expand(c.text, h, canaries));
        write_file(h.log, bytes);

        run_uninstaller(g_exe, h.exe, {}, {message_box(g_exe, IDS_LOG_DAMAGED)});
        CHECK(canaries.all_there());
        CHECK(all_there(h) && exists(h.log));
        CHECK(g_tmp.copies().empty());
    }
    remove_canaries(canaries);
}

// Records that vouched for each other while the rules looked at records rather than places: an
// empty folder of somebody else's with a shortcut of the product's name in it, or with a
// product file's path typed through it and "..". Each pair, after a sound log, refuses the log,
// whichever of the two comes first, and nothing is removed.
static void test_hostile_routes()
{
    struct { const char* name; const char* dir; LogRecord voucher; } cases[] = {
        {"a folder at a drive's root and a shortcut in it", "C:\\Config.Msi", {LOG_SHORTCUT, LOG_ROOT_NONE, "C:\\Config.Msi\\Tarvello.lnk"}},
        {"a vendor's folder and a shortcut in it", "C:\\ProgramData\\SomeVendor", {LOG_SHORTCUT, LOG_ROOT_NONE, "C:\\ProgramData\\SomeVendor\\Tarvello.lnk"}},
        {"an empty folder and a product file typed through it", "%E\\Empty", {LOG_FILE, LOG_ROOT_NONE, "%E\\Empty\\..\\..\\%R\\Readme.txt"}},
        {"a folder on a server and a shortcut in it", "\\\\tarvhost\\share\\Empty", {LOG_SHORTCUT, LOG_ROOT_NONE, "\\\\tarvhost\\share\\Empty\\Tarvello.lnk"}},
    };
    Canaries canaries = make_canaries();
    int n = 0;
    for (auto& c : cases) {
        for (bool voucherFirst : {false, true}) {
            std::string name = std::string(c.name) + (voucherFirst ? ", the second first" : "");
            CHECK_CASE(name.c_str());
            HandInstall h = make_install("route" + std::to_string(++n));
            LogRecord dir = {LOG_DIRECTORY, LOG_ROOT_NONE, expand(c.dir, h, canaries)};
            LogRecord voucher = {c.voucher.kind, c.voucher.root, expand(c.voucher.text, h, canaries)};
            std::vector<LogRecord> records = h.records;
            records.push_back(voucherFirst ? voucher : dir);
            records.push_back(voucherFirst ? dir : voucher);
            write_file(h.log, encode(records));

            run_uninstaller(g_exe, h.exe, {}, {message_box(g_exe, IDS_LOG_DAMAGED)});
            CHECK(canaries.all_there());
            CHECK(all_there(h) && exists(h.log));
            CHECK(g_tmp.copies().empty());
        }
    }
    remove_canaries(canaries);
}

// A second local profile, as another user's whose folders the administrator's uninstaller may
// meet: a shortcut on that profile's desktop is removed with the rest, while an empty folder of
// that profile's, with a shortcut of the product's name in it, refuses the log.
static void test_second_profile()
{
    const std::string profile = "C:\\users\\tarvsecond";
    const std::string entry = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-0-0-0-1077";
    const std::string desktop = join(profile, "Desktop"), documents = join(profile, "Documents");
    const std::string old = join(documents, "Old");
    for (const std::string& folder : {profile, desktop, documents, old})
        make_dir(folder);
    HKEY hEntry;
    CHECK(!RegCreateKeyExA(HKEY_LOCAL_MACHINE, entry.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hEntry, nullptr));
    RegSetValueExA(hEntry, "ProfileImagePath", 0, REG_SZ, (const BYTE*)profile.c_str(), (DWORD)profile.size() + 1);
    RegCloseKey(hEntry);
    // The second profile's desktop is where the current user's lies in its own profile.
    char own[MAX_PATH] = "";
    DWORD cb = sizeof own;
    RegGetValueA(HKEY_CURRENT_USER, shellfolders::KEY, "Desktop", RRF_RT_REG_SZ, nullptr, own, &cb);
    CHECK_STR(own, join(getenv("USERPROFILE"), "Desktop").c_str());

    {
        CHECK_CASE("a folder of the profile's");
        HandInstall refused = make_install("profile-refused");
        const std::string lnk = join(old, "Tarvello.lnk");
        std::vector<LogRecord> records = refused.records;
        records.push_back({LOG_DIRECTORY, LOG_ROOT_NONE, old});
        records.push_back({LOG_SHORTCUT, LOG_ROOT_NONE, lnk});
        write_file(refused.log, encode(records));
        run_uninstaller(g_exe, refused.exe, {}, {message_box(g_exe, IDS_LOG_DAMAGED)});
        CHECK(is_dir(old));
        CHECK(all_there(refused));
        CHECK(exists(refused.log));
    }
    {
        CHECK_CASE("the profile's desktop");
        HandInstall h = make_install("profile-desktop");
        const std::string icon = join(desktop, "Tarvello.lnk");
        shelllink::write(icon, join(h.D, "Tarvmain.exe"));
        std::vector<LogRecord> records = h.records;
        records.push_back({LOG_SHORTCUT, LOG_ROOT_NONE, icon});
        write_file(h.log, encode(records));
        run_uninstaller(g_exe, h.exe, {IDYES}, {confirm_box(g_exe), message_box(g_exe, IDS_REMOVED)});
        CHECK(!exists(icon));
        CHECK(!exists(h.D));
        CHECK(!exists(h.P));
        CHECK(is_dir(desktop));
        check_finishing_copy(g_tmp);
    }

    RegDeleteKeyA(HKEY_LOCAL_MACHINE, entry.c_str());
    for (const std::string& folder : {old, documents, desktop, profile})
        RemoveDirectoryA(folder.c_str());
}

// The user's own Programs value, which any program of the user's may set, outside the user's
// profile: a folder recorded below it is kept and listed, the rest of the log goes, and a
// shortcut there still goes while it starts a product file. A redirected Programs folder and
// Desktop (%R) are as legitimate as a hostile value (%W the Windows folder): their program
// folder stays too, their shortcuts go.
static void test_programs_outside_the_profile()
{
    char windows[MAX_PATH];
    GetSystemWindowsDirectoryA(windows, MAX_PATH);
    const std::string emptyInWindows = join(windows, "TarvEmpty"), redirected = fresh_dir(S.c_str(), "Redirected");
    struct Row
    {
        const char* name;
        std::string programs, desktop, deleted;
        std::vector<LogRecord> records;
        std::vector<std::string> kept, removed;
    };
    Canaries canaries = make_canaries();
    make_dir(emptyInWindows);
    const std::string menu = join(redirected, "Programs"), program = join(menu, "Tarvello");
    const std::string desktop = join(redirected, "Desktop");
    for (const std::string& folder : {menu, program, desktop})
        make_dir(folder);
    Row rows[] = {
        {"at a drive's root", "C:\\", "", "",
         {{LOG_DIRECTORY, LOG_ROOT_NONE, canaries.rootDir}, {LOG_DIRECTORY, LOG_ROOT_NONE, canaries.vendorDir},
          {LOG_SHORTCUT, LOG_ROOT_NONE, join(canaries.rootDir, "Tarvello.lnk")}},
         {canaries.vendorDir, canaries.rootDir}, {join(canaries.rootDir, "Tarvello.lnk")}},
        {"at the Windows folder, with the Fonts value deleted", windows, "", "Fonts",
         {{LOG_DIRECTORY, LOG_ROOT_NONE, join(windows, "Fonts")}, {LOG_DIRECTORY, LOG_ROOT_NONE, emptyInWindows}},
         {emptyInWindows, join(windows, "Fonts")}, {}},
        {"at the Windows folder through ..", join(getenv("USERPROFILE"), "..\\..\\windows"), "", "",
         {{LOG_DIRECTORY, LOG_ROOT_NONE, emptyInWindows}}, {emptyInWindows}, {}},
        {"a Programs folder and a Desktop redirected out of the profile", menu, desktop, "",
         {{LOG_DIRECTORY, LOG_ROOT_NONE, program}, {LOG_SHORTCUT, LOG_ROOT_NONE, join(program, "Tarvello.lnk")},
          {LOG_SHORTCUT, LOG_ROOT_NONE, join(desktop, "Tarvello.lnk")}},
         {program}, {join(program, "Tarvello.lnk"), join(desktop, "Tarvello.lnk")}},
    };
    int n = 0;
    for (Row& row : rows) {
        CHECK_CASE(row.name);
        shellfolders::Saved savedPrograms("Programs"), savedDesktop("Desktop"), savedOther(row.deleted.empty() ? "Fonts" : row.deleted.c_str());
        HandInstall h = make_install("outside" + std::to_string(++n));
        shellfolders::set_folder("Programs", row.programs.c_str());
        if (!row.desktop.empty())
            shellfolders::set_desktop(row.desktop.c_str());
        if (!row.deleted.empty())
            shellfolders::set_value(shellfolders::KEY, nullptr, REG_SZ, row.deleted.c_str());
        for (const std::string& path : row.removed)
            CHECK(shelllink::write(path, join(h.D, "Tarvmain.exe")));
        // The records of the installation folder, its files and keys, then the row's.
        std::vector<LogRecord> records(h.records.begin(), h.records.begin() + 6);
        records.insert(records.end(), row.records.begin(), row.records.end());
        write_file(h.log, encode(records));

        // The Uninstall entry stays too, holding the canaries' key.
        std::vector<std::string> listed = {"HKEY_LOCAL_MACHINE\\" + std::string(UNINSTALL_ENTRY_KEY)};
        listed.insert(listed.end(), row.kept.begin(), row.kept.end());
        run_uninstaller(g_exe, h.exe, {IDYES}, {confirm_box(g_exe), leftovers_box(g_exe, listed)});
        CHECK(canaries.all_there());
        CHECK(is_dir(emptyInWindows));
        for (const std::string& path : row.kept)
            CHECK(is_dir(path));
        for (const std::string& path : row.removed)
            CHECK(!exists(path));
        CHECK(!exists(h.D) && !key_exists(APP_PATHS_ENTRY_KEY));
        check_finishing_copy(g_tmp);
        // The hand installation's own program folder, which this log does not name.
        DeleteFileA(join(h.P, "Tarvello.lnk").c_str());
        RemoveDirectoryA(h.P.c_str());
    }
    CHECK_CASE("");
    RemoveDirectoryA(emptyInWindows.c_str());
    remove_canaries(canaries);
}

static void test_declined()
{
    HandInstall h = make_install("declined");
    write_file(h.log, encode(h.records));
    run_uninstaller(g_exe, h.exe, {IDNO}, {confirm_box(g_exe)});
    CHECK(all_there(h) && exists(h.log));
    CHECK(g_tmp.copies().empty());
}

// What a sound log records and is already gone is no failure; the compressed copy that a
// failed installation leaves of a recorded file goes too; what the log does not name stays.
static void test_removed()
{
    HandInstall h = make_install("removed");
    write_file(join(h.base, "other.txt"), "other");
    const std::string sibling = std::string(UNINSTALL_ENTRY_KEY) + "-sibling";
    create_key(sibling);
    write_file(join(h.D, "Readme.tx_"), "compressed");
    std::vector<LogRecord> records = h.records;
    const std::string gone = join(g_programs, "Gone");
    records.push_back({LOG_FILE, LOG_ROOT_NONE, join(h.D, "Tarvmain.hlp")});
    records.push_back({LOG_DIRECTORY, LOG_ROOT_NONE, gone});
    records.push_back({LOG_SHORTCUT, LOG_ROOT_NONE, join(gone, "Tarvello Help.lnk")});
    delete_key_tree(APP_PATHS_ENTRY_KEY);
    write_file(h.log, encode(records));

    run_uninstaller(g_exe, h.exe, {IDYES}, {confirm_box(g_exe), message_box(g_exe, IDS_REMOVED)});
    CHECK(!exists(h.D));
    CHECK(!exists(h.P));
    CHECK(!key_exists(UNINSTALL_ENTRY_KEY));
    CHECK(key_exists(sibling));
    CHECK_EQ(list_dir(h.base), std::vector<std::string>{"other.txt"});
    check_finishing_copy(g_tmp);
    delete_key_tree(sibling);
}

// A file saved under a shortcut's name that is not a link to one of the product's files is
// somebody else's: it stays, with its folder, and is listed; everything else goes.
static void test_foreign_shortcuts()
{
    const std::string doc = join(fresh_dir(S.c_str(), "Documents"), "Letter.doc");
    write_file(doc, "a user's document");
    struct { const char* name; bool asLink; } cases[] = {
        {"a document saved under the shortcut's name", false},
        {"a link to a document", true},
    };
    int n = 0;
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        HandInstall h = make_install("foreign" + std::to_string(++n));
        const std::string lnk = join(h.P, "Tarvello.lnk");
        if (c.asLink)
            shelllink::write(lnk, doc);
        else
            write_file(lnk, "a user's document");
        std::string before;
        read_file(lnk, before);
        write_file(h.log, encode(h.records));

        run_uninstaller(g_exe, h.exe, {IDYES}, {confirm_box(g_exe), leftovers_box(g_exe, {lnk, h.P})});
        std::string after;
        if (CHECK(read_file(lnk, after)))
            CHECK_EQ(after, before);
        CHECK(!exists(h.D) && !key_exists(UNINSTALL_ENTRY_KEY));
        CHECK(exists(doc));
        check_finishing_copy(g_tmp);
    }
}

// More leftovers than the box can list: as many as fit, newest first, then "...".
static void test_long_leftover_list()
{
    std::string base = fresh_dir(S.c_str(), "long");
    std::string D = join(base, "Tarvello");
    make_dir(D);
    std::vector<LogRecord> records = {{LOG_DIRECTORY, LOG_ROOT_NONE, D}};
    std::vector<std::string> dirs;
    for (int i = 0; i < 40; ++i) {
        // Each program folder holds a file of the user's, so each stays: 40 lines of about
        // 150 bytes. Its shortcut is gone already.
        dirs.push_back(join(g_programs, std::to_string(i) + std::string(140, 'd')));
        make_dir(dirs.back());
        write_file(join(dirs.back(), "mine.txt"), "mine");
        records.push_back({LOG_DIRECTORY, LOG_ROOT_NONE, dirs.back()});
        records.push_back({LOG_SHORTCUT, LOG_ROOT_NONE, join(dirs.back(), "Tarvello.lnk")});
    }
    std::string exe = join(D, "UnInst.exe");
    CopyFileA(g_exe.c_str(), exe.c_str(), FALSE);
    write_file(join(D, PRODUCT_LOG_FILE), encode(records));

    boxdriver::Run run = run_uninstaller(g_exe, exe, {IDYES}, {confirm_box(g_exe), {"", {IDOK}}});
    if (run.boxes.size() != 2)
        return;
    const std::string& text = run.boxes[1].text;
    const std::string head = text_of(g_exe, IDS_NOT_ALL_REMOVED) + "\n\n" + dirs.back() + "\n";
    const std::string tail = "...\n\n" + text_of(g_exe, IDS_NOT_ALL_REMOVED_END);
    CHECK_EQ(text.substr(0, head.size()), head);
    CHECK_EQ(text.substr(text.size() > tail.size() ? text.size() - tail.size() : 0), tail);
    if (!CHECK(text.find(dirs.front()) == std::string::npos))
        printf("  text: %s\n", text.c_str());
    CHECK(text.size() < 3000);
    for (const std::string& dir : dirs)
        CHECK(exists(join(dir, "mine.txt")));
    check_finishing_copy(g_tmp);
}

// A log without records names nothing to remove: the uninstaller says so and keeps itself and
// the log, so that the product is not left without a way out.
static void test_empty_log()
{
    std::string D = fresh_dir(S.c_str(), "empty");
    std::string exe = join(D, "UnInst.exe");
    CopyFileA(g_exe.c_str(), exe.c_str(), FALSE);
    write_file(join(D, PRODUCT_LOG_FILE), "");
    run_uninstaller(g_exe, exe, {}, {message_box(g_exe, IDS_LOG_EMPTY)});
    std::vector<std::string> left = list_dir(D);
    std::sort(left.begin(), left.end());
    CHECK_EQ(left, (std::vector<std::string>{"UnInst.dat", "UnInst.exe"}));
    CHECK(g_tmp.copies().empty());
}

// The finishing copy's command line typed by hand: unless its handle is the process that
// started it, and that process has ended, the program does nothing at all, and leaves nothing
// to be deleted at the next start.
static void test_finishing_switch()
{
    HANDLE hSelf = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &hSelf,
                    SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0);
    struct { const char* name; std::string handle; } cases[] = {
        {"no handle of this process", "4000000"},
        {"the program's own pseudo-handle", "4294967295"},
        {"the still running process that started it", std::to_string((unsigned long)(ULONG_PTR)hSelf)},
    };
    int n = 0;
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        HandInstall h = make_install("switch" + std::to_string(++n));
        write_file(h.log, encode(h.records));
        run_uninstaller(g_exe, h.exe, {}, {}, "/finish " + c.handle + " \"" + h.exe + "\"", true);
        CHECK(all_there(h) && exists(h.log));
        CHECK_EQ(pending_deletion(read_pending_renames(), h.exe), -1);
    }
    CloseHandle(hSelf);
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

    run_uninstaller(g_exe, h.exe, {IDYES}, {confirm_box(g_exe), leftovers_box(g_exe, {h.D})});
    CHECK_EQ(list_dir(h.D), std::vector<std::string>{"uxtheme.dll"});
    check_finishing_copy(g_tmp);
}

// A copy of the uninstaller in another folder, with a log that names its own files and the
// two product keys, while a real installation's keys name the real folder: the copy removes
// its own files, and each key only while it names the copy's folder, or names no folder yet
// (a setup program stopped between making the key and writing it). A key it keeps is another
// installation's: not listed, the rest of the log goes. %R is the real folder, %X the copy's.
static void test_foreign_copy()
{
    HandInstall real = make_install("real");
    write_file(real.log, encode(real.records));
    struct { const char* name; const char* uninstallString; const char* appPath; bool uninstallKept, appPathsKept; } cases[] = {
        {"the real installation's keys", "\"%R\\UnInst.exe\"", "%R\\Tarvmain.exe", true, true},
        {"keys naming the copy's folder in capitals", "\"%XU\\UNINST.EXE\"", "%XU\\TARVMAIN.EXE", false, false},
        {"keys without their values", nullptr, nullptr, false, false},
        {"the copy's uninstaller unquoted", "%X\\UnInst.exe", nullptr, true, false},
        {"the copy's folder through ..", "\"%X\\..\\X\\UnInst.exe\"", "%X\\..\\X\\Tarvmain.exe", false, false},
        {"another file of the copy's folder", "\"%X\\Tarvmain.exe\"", "%X\\UnInst.exe", true, true},
    };
    int n = 0;
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        std::string X = join(fresh_dir(S.c_str(), "Downloads" + std::to_string(++n)), "X");
        make_dir(X);
        std::string exe = join(X, "UnInst.exe");
        CopyFileA(g_exe.c_str(), exe.c_str(), FALSE);
        write_file(join(X, "Readme.txt"), "the copy's readme");
        write_file(join(X, PRODUCT_LOG_FILE), encode({{LOG_DIRECTORY, LOG_ROOT_NONE, X}, {LOG_FILE, LOG_ROOT_NONE, exe},
                                                      {LOG_FILE, LOG_ROOT_NONE, join(X, "Readme.txt")},
                                                      {LOG_REGKEY, LOG_ROOT_HKLM, UNINSTALL_ENTRY_KEY},
                                                      {LOG_REGKEY, LOG_ROOT_HKLM, APP_PATHS_ENTRY_KEY}}));
        auto value = [&](const char* text) {
            std::string v = text;
            for (auto [mark, with] : {std::pair<std::string, std::string>{"%XU", X}, {"%R", real.D}, {"%X", X}}) {
                if (mark == "%XU")
                    std::transform(with.begin(), with.end(), with.begin(), ::toupper);
                for (size_t at; (at = v.find(mark)) != std::string::npos;)
                    v.replace(at, mark.size(), with);
            }
            return v;
        };
        delete_key_tree(UNINSTALL_ENTRY_KEY);
        delete_key_tree(APP_PATHS_ENTRY_KEY);
        create_key(UNINSTALL_ENTRY_KEY);
        create_key(APP_PATHS_ENTRY_KEY);
        if (c.uninstallString)
            set_string_value(UNINSTALL_ENTRY_KEY, "UninstallString", value(c.uninstallString));
        if (c.appPath)
            set_string_value(APP_PATHS_ENTRY_KEY, "", value(c.appPath));

        run_uninstaller(g_exe, exe, {IDYES}, {confirm_box(g_exe), message_box(g_exe, IDS_REMOVED)});
        CHECK(!exists(X));
        CHECK_EQ(key_exists(UNINSTALL_ENTRY_KEY), c.uninstallKept);
        CHECK_EQ(key_exists(APP_PATHS_ENTRY_KEY), c.appPathsKept);
        if (c.uninstallKept && c.uninstallString)
            CHECK_STR(string_value(UNINSTALL_ENTRY_KEY, "UninstallString").c_str(), value(c.uninstallString).c_str());
        check_finishing_copy(g_tmp);
    }
    register_product(real.D);
    CHECK(all_there(real) && exists(real.log));
}

// Names of compressed copies in a folder whose log records no file of those names are
// somebody else's: only the copy of a recorded file goes.
static void test_leftover_names()
{
    HandInstall h = make_install("leftovers");
    write_file(h.log, encode({{LOG_DIRECTORY, LOG_ROOT_NONE, h.D}, {LOG_FILE, LOG_ROOT_NONE, h.exe}}));
    for (const char* name : {"UnInst.ex_", "Readme.tx_", "Tarvmain.ex_", "Tarvmain.hl_", "Tarvmain.gi_"})
        write_file(join(h.D, name), "somebody's");
    run_uninstaller(g_exe, h.exe, {IDYES}, {confirm_box(g_exe), leftovers_box(g_exe, {h.D})});
    std::vector<std::string> left = list_dir(h.D);
    std::sort(left.begin(), left.end());
    CHECK_EQ(left, (std::vector<std::string>{"Readme.tx_", "Readme.txt", "Tarvmain.ex_", "Tarvmain.exe", "Tarvmain.gi_",
                                            "Tarvmain.hl_"}));
    check_finishing_copy(g_tmp);
}

// A folder named with a fullwidth "T", which the ANSI code page gives as "Tarvello", beside a
// real installation: its uninstaller is refused before anything is asked, and nothing goes.
static void test_best_fit_folder()
{
    HandInstall real = make_install("bestfit");
    write_file(real.log, encode(real.records));
    const std::wstring wfolder = std::wstring(real.base.begin(), real.base.end()) + L"\\\xFF34" L"arvello";
    char ansi[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, wfolder.c_str(), -1, ansi, MAX_PATH, nullptr, nullptr);
    // The fixture shows the fault only where the code page best-fits the name to the real one.
    CHECK_STR(ansi, real.D.c_str());
    CHECK(CreateDirectoryW(wfolder.c_str(), nullptr));
    std::wstring wexe = wfolder + L"\\UnInst.exe";
    std::wstring wgiven(g_exe.begin(), g_exe.end());
    CHECK(CopyFileW(wgiven.c_str(), wexe.c_str(), FALSE));
    char utf8[3 * MAX_PATH];
    WideCharToMultiByte(CP_UTF8, 0, wexe.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);

    run_uninstaller(g_exe, utf8, {}, {message_box(g_exe, IDS_LOG_UNREADABLE)}, "", false, true);
    CHECK(all_there(real) && exists(real.log));
    CHECK(GetFileAttributesW(wexe.c_str()) != INVALID_FILE_ATTRIBUTES);
    CHECK(g_tmp.copies().empty());
    DeleteFileW(wexe.c_str());
    RemoveDirectoryW(wfolder.c_str());
}

// Saved twice, the second copy gets another name: it removes what the log records as any
// uninstaller would, keys included (they name the recorded uninstaller), and keeps itself,
// which no record names.
static void test_renamed_uninstaller()
{
    HandInstall h = make_install("renamed");
    write_file(h.log, encode(h.records));
    const std::string renamed = join(h.D, "UnInst (1).exe");
    CHECK(MoveFileA(h.exe.c_str(), renamed.c_str()));
    run_uninstaller(g_exe, renamed, {IDYES}, {confirm_box(g_exe), leftovers_box(g_exe, {h.D})});
    CHECK_EQ(list_dir(h.D), std::vector<std::string>{"UnInst (1).exe"});
    CHECK(!exists(h.P) && !key_exists(UNINSTALL_ENTRY_KEY) && !key_exists(APP_PATHS_ENTRY_KEY));
    check_finishing_copy(g_tmp);
}

// Tries, as fast as it can, to put the planted program in place of every finishing copy that
// appears in the temporary folder, until told to stop.
struct CopyReplacer
{
    TempFolders tmp;
    std::string planted, source;
    volatile bool stop = false;
    bool sawCopy = false, replaced = false;

    static DWORD WINAPI run(void* p)
    {
        CopyReplacer& r = *(CopyReplacer*)p;
        CopyFileA(r.planted.c_str(), r.source.c_str(), FALSE);
        while (!r.stop && !r.replaced) {
            for (const std::string& folder : r.tmp.copies()) {
                std::string copy = join(folder, "UnInst.exe");
                if (GetFileAttributesA(copy.c_str()) == INVALID_FILE_ATTRIBUTES)
                    continue;
                r.sawCopy = true;
                if (MoveFileExA(r.source.c_str(), copy.c_str(), MOVEFILE_REPLACE_EXISTING))
                    r.replaced = true;
            }
        }
        return 0;
    }
};

// A watcher that replaces the finishing copy between its writing and its start never gets
// its program started: either it fails, or the copy is found changed and not started.
static void test_copy_replaced_before_start()
{
    const std::string mark = join(S, "planted-ran");
    SetEnvironmentVariableA("TARV_PLANTED_MARK", mark.c_str());
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::string label = "attempt " + std::to_string(attempt + 1);
        CHECK_CASE(label.c_str());
        HandInstall h = make_install("replaced" + std::to_string(attempt));
        write_file(h.log, encode(h.records));
        CopyReplacer replacer;
        replacer.tmp = g_tmp;
        replacer.planted = g_planted;
        replacer.source = join(h.base, "planted.exe");
        HANDLE hThread = CreateThread(nullptr, 0, CopyReplacer::run, &replacer, 0, nullptr);
        boxdriver::Run run = boxdriver::run(h.exe, {IDYES});
        replacer.stop = true;
        WaitForSingleObject(hThread, INFINITE);
        CloseHandle(hThread);

        CHECK(run.ended);
        CHECK(replacer.sawCopy);
        CHECK(!exists(mark));
        CHECK_EQ(run.boxes.size(), 2u);
        bool started = run.boxes.size() == 2 && run.boxes[1].text == text_of(g_exe, IDS_REMOVED);
        if (started) {
            check_finishing_copy(g_tmp);
        } else {
            CHECK(run.boxes.size() == 2 && run.boxes[1].text == text_of(g_exe, IDS_CANNOT_START));
            CHECK(all_there(h) && g_tmp.copies().empty());
        }
        DeleteFileA(mark.c_str());
    }
    SetEnvironmentVariableA("TARV_PLANTED_MARK", nullptr);
}

// What somebody does to the installation while its confirmation waits, after the check: the
// items are then removed only where they were checked, and whatever a link leads to stays.
// A Windows program cannot rename the installation folder at all (it is held); a Unix rename
// and a symbolic link, which Wine's sharing does not see, stand in for a junction swap.
static void test_swapped_after_the_check()
{
    enum Swap { RENAME_FOLDER, LINK_FOLDER, LINK_README, LINK_PROGRAM_FOLDER };
    struct { const char* name; Swap swap; UINT outcome; } cases[] = {
        {"the installation folder renamed by a Windows program", RENAME_FOLDER, IDS_REMOVED},
        {"the installation folder swapped for a link", LINK_FOLDER, IDS_CANNOT_START},
        {"the readme swapped for a link", LINK_README, IDS_NOT_ALL_REMOVED},
        {"the program folder swapped for a link", LINK_PROGRAM_FOLDER, IDS_NOT_ALL_REMOVED},
    };
    int n = 0;
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        HandInstall h = make_install("swapped" + std::to_string(++n));
        write_file(h.log, encode(h.records));
        // The other folder holds what the product's items would be, a link to a product file
        // and a compressed name among them.
        std::string other = fresh_dir(h.base.c_str(), "Other");
        for (const char* name : {"Tarvmain.exe", "Readme.txt", "Readme.tx_", "UnInst.exe", "UnInst.dat"})
            write_file(join(other, name), "somebody's");
        shelllink::write(join(other, "Tarvello.lnk"), join(h.D, "Tarvmain.exe"));
        std::vector<std::string> kept;
        auto swap = [&](size_t box) {
            if (box != 0)
                return;
            switch (c.swap) {
            case RENAME_FOLDER:
                CHECK(!MoveFileA(h.D.c_str(), (h.D + ".moved").c_str()));
                break;
            case LINK_FOLDER:
                CHECK(unixshell::swap_for_link(h.D, h.D + ".real", other));
                kept = {join(h.D + ".real", "Tarvmain.exe"), join(h.D + ".real", "UnInst.exe"), join(h.D + ".real", "Readme.txt")};
                break;
            case LINK_README:
                CHECK(unixshell::swap_for_link(join(h.D, "Readme.txt"), join(h.base, "Readme.real"), join(other, "Readme.txt")));
                break;
            case LINK_PROGRAM_FOLDER:
                CHECK(unixshell::swap_for_link(h.P, h.P + ".real", other));
                kept = {join(h.P + ".real", "Tarvello.lnk")};
                break;
            }
        };
        // Started from elsewhere, as the list of installed programs starts it: a process's
        // current folder cannot be renamed anyway.
        boxdriver::Run run = boxdriver::run(h.exe, {IDYES}, "", false, 2 * wait::DEADLINE_MS, false, swap, h.base);
        CHECK(run.ended);
        CHECK_EQ(run.boxes.size(), 2u);
        if (run.boxes.size() == 2)
            CHECK_EQ(run.boxes[1].text.compare(0, text_of(g_exe, c.outcome).size(), text_of(g_exe, c.outcome)), 0);
        for (const char* name : {"Tarvmain.exe", "Readme.txt", "Readme.tx_", "UnInst.exe", "UnInst.dat", "Tarvello.lnk"})
            kept.push_back(join(other, name));
        for (const std::string& path : kept) {
            const std::string label = std::string(c.name) + ": " + path;
            CHECK_CASE(label.c_str());
            CHECK(exists(path));
        }
        CHECK_CASE(c.name);
        if (c.outcome == IDS_CANNOT_START)
            CHECK(g_tmp.copies().empty());
        else
            check_finishing_copy(g_tmp);
    }
}

// Folders go deepest first, whatever order the log holds them in: a reinstall's log may hold
// an earlier installation's program folder after a folder below it.
static void test_folders_deepest_first()
{
    HandInstall h = make_install("deepest");
    const std::string inner = join(h.P, "Inner");
    make_dir(inner);
    shelllink::write(join(inner, "Tarvello Help.lnk"), join(h.D, "Tarvmain.exe"));
    std::vector<LogRecord> records(h.records.begin(), h.records.begin() + 6);
    records.push_back({LOG_DIRECTORY, LOG_ROOT_NONE, inner});
    records.push_back({LOG_SHORTCUT, LOG_ROOT_NONE, join(inner, "Tarvello Help.lnk")});
    records.push_back({LOG_SHORTCUT, LOG_ROOT_NONE, join(h.P, "Tarvello.lnk")});
    records.push_back({LOG_DIRECTORY, LOG_ROOT_NONE, h.P});
    write_file(h.log, encode(records));
    run_uninstaller(g_exe, h.exe, {IDYES}, {confirm_box(g_exe), message_box(g_exe, IDS_REMOVED)});
    CHECK(list_dir(h.base).empty());
    check_finishing_copy(g_tmp);
}

int main(int argc, char** argv)
{
    S = check::scratch();
    if (argc < 4) {
        printf("usage: test_logs <UnInst.exe> <probe DLL> <planted program>\n");
        return 2;
    }
    g_exe = windows_path(argv[1]);
    g_probe = windows_path(argv[2]);
    g_planted = windows_path(argv[3]);
    g_tmp = use_private_temp(S);
    shellfolders::Moved programs("Programs", S.c_str());
    g_programs = programs.path;
    delete_key_tree(UNINSTALL_ENTRY_KEY);
    delete_key_tree(APP_PATHS_ENTRY_KEY);

    test_refused_logs();
    test_hostile_logs();
    test_declined();
    test_removed();
    test_hostile_routes();
    test_second_profile();
    test_programs_outside_the_profile();
    test_foreign_shortcuts();
    test_long_leftover_list();
    test_empty_log();
    test_finishing_switch();
    test_planted_dll();
    test_foreign_copy();
    test_leftover_names();
    test_best_fit_folder();
    test_renamed_uninstaller();
    test_copy_replaced_before_start();
    test_swapped_after_the_check();
    test_folders_deepest_first();

    delete_key_tree(UNINSTALL_ENTRY_KEY);
    delete_key_tree(APP_PATHS_ENTRY_KEY);
    return check_summary();
}

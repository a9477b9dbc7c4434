// The rules of what an uninstall log may hold (common/CheckedLog.h), run in this process on logs
// written by hand: every log shape the setup program writes is accepted, and each rule refuses
// the record it is for, with that record's index and its own name. The shell folders are the
// prefix's own, with a second profile in the profile list.
#include "check.h"
#include "testfs.h"
#include "CheckedLog.h"
#include "LogFile.h"
#include "Paths.h"
#include "shellfolders.h"
#include "format_faults.h"
#include <map>

using namespace testfs;

// How a failed check shows a rule (found by argument-dependent lookup): by its name in the list.
inline std::string show(LogRule rule)
{
#define RULE_NAME(name) #name,
    static const char* const names[] = {LOG_RULES(RULE_NAME)};
#undef RULE_NAME
    return (unsigned)rule < sizeof names / sizeof names[0] ? names[rule] : std::to_string((int)rule);
}

static const char PROFILE_LIST_KEY[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
// A second local profile, of a user that no process here runs as.
static const char SECOND_SID[] = "S-1-5-21-0-0-0-1077";
static const char SECOND_PROFILE[] = "C:\\users\\tarvsecond";

static std::string S;
// The marks that rows use, each for a folder of this run: %S the scratch folder, %D the product
// folder (%DSHORT by its parent's short name, %DRIVE its drive and %DREST the rest), %P and %K
// the user's Programs and Desktop, %CP and %CK the common ones, %P2 and %K2 the second
// profile's.
static std::map<std::string, std::string> g_marks;

static std::string shell_folder(HKEY root, const char* value)
{
    char buf[MAX_PATH] = "";
    DWORD cb = sizeof buf;
    RegGetValueA(root, shellfolders::KEY, value, RRF_RT_REG_SZ, nullptr, buf, &cb);
    return buf;
}

// The place of the current user's folder in the second profile.
static std::string in_second_profile(const std::string& folder)
{
    char profile[MAX_PATH];
    GetEnvironmentVariableA("USERPROFILE", profile, MAX_PATH);
    size_t n = strlen(profile);
    return SECOND_PROFILE + folder.substr(n);
}

static std::string system_path(UINT(WINAPI* read)(LPSTR, UINT))
{
    char buf[MAX_PATH] = "";
    read(buf, MAX_PATH);
    return buf;
}

// The Program Files folder that a view of the registry names: the 32-bit view this program's
// own, the 64-bit view the system's.
static std::string program_files(REGSAM view)
{
    char buf[MAX_PATH] = "";
    DWORD cb = sizeof buf - 1;
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, KEY_QUERY_VALUE | view, &h))
        return "";
    RegQueryValueExA(h, "ProgramFilesDir", nullptr, nullptr, (BYTE*)buf, &cb);
    RegCloseKey(h);
    return buf;
}

static std::string expand(std::string text)
{
    // In reverse order a mark comes before any mark that begins it: %P2 before %P.
    for (auto it = g_marks.rbegin(); it != g_marks.rend(); ++it) {
        for (size_t at; (at = text.find(it->first)) != std::string::npos;)
            text.replace(at, it->first.size(), it->second);
    }
    return text;
}

static bool set_second_profile(bool present)
{
    std::string key = std::string(PROFILE_LIST_KEY) + "\\" + SECOND_SID;
    if (!present) {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
        RemoveDirectoryA(SECOND_PROFILE);
        return true;
    }
    make_dir(SECOND_PROFILE);
    HKEY h;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr))
        return false;
    // As Windows writes it: to be expanded.
    const char value[] = "%SystemDrive%\\users\\tarvsecond";
    LONG r = RegSetValueExA(h, "ProfileImagePath", 0, REG_EXPAND_SZ, (const BYTE*)value, sizeof value);
    RegCloseKey(h);
    return r == ERROR_SUCCESS;
}

static LogRecord dir(const std::string& text) { return {LOG_DIRECTORY, LOG_ROOT_NONE, text}; }
static LogRecord file(const std::string& text) { return {LOG_FILE, LOG_ROOT_NONE, text}; }
static LogRecord key(const std::string& text) { return {LOG_REGKEY, LOG_ROOT_HKLM, text}; }
static LogRecord link(const std::string& text) { return {LOG_SHORTCUT, LOG_ROOT_NONE, text}; }

using Records = std::vector<LogRecord>;

static Records operator+(Records a, const Records& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What the setup program logs, in its order: the new levels of the installation folder D, its
// files (the first `files` of the payload), the keys, the new levels of the program folder P
// with the shortcuts in P, and the desktop shortcut in K ("" for none).
static Records setup_log(const std::vector<std::string>& newLevelsOfD, size_t files, const std::vector<std::string>& newLevelsOfP,
                         const std::vector<std::string>& shortcuts, const std::string& K)
{
    const std::string D = newLevelsOfD.empty() ? "%D" : newLevelsOfD.back();
    Records records;
    for (const std::string& level : newLevelsOfD)
        records.push_back(dir(level));
    const char* const names[] = {"Tarvmain.exe", "Tarvmain.hlp", "Tarvmain.gid", "UnInst.exe", "Readme.txt"};
    for (size_t i = 0; i < files; ++i)
        records.push_back(file(D + "\\" + names[i]));
    if (files == 5)
        records = records + Records{key(UNINSTALL_ENTRY_KEY), key(APP_PATHS_ENTRY_KEY)};
    for (const std::string& level : newLevelsOfP)
        records.push_back(dir(level));
    for (const std::string& name : shortcuts)
        records.push_back(link(newLevelsOfP.back() + "\\" + name));
    if (!K.empty())
        records.push_back(link(K + "\\Tarvello.lnk"));
    return records;
}

static const std::vector<std::string> ALL_SHORTCUTS = {"Tarvello.lnk", "Tarvello Help.lnk", "Tarvello Uninstall.lnk",
                                                       "Tarvello Readme.lnk"};

// The sound log that every refusal row adds its record to.
static Records sound_log() { return setup_log({"%D"}, 5, {"%P\\Tarvello"}, ALL_SHORTCUTS, "%K"); }

struct Outcome
{
    BOOL accepted;
    int refused;
    LogRule rule;
    std::vector<bool> kept;  // of an accepted log: the records whose folders stay
};

static Outcome check_log(const Records& records, const std::string& productFolder)
{
    Records expanded;
    for (const LogRecord& r : records)
        expanded.push_back({r.kind, r.root, expand(r.text)});
    const std::string path = join(S, "UnInst.dat");
    write_file(path, encode(expanded));
    CLogFile log;
    CHECK_EQ(log.Load(path.c_str()), CLogFile::LOG_LOADED);
    CCheckedLog checked;
    Outcome outcome;
    outcome.accepted = checked.Check(log, expand(productFolder).c_str());
    outcome.refused = checked.GetRefusedRecord();
    outcome.rule = checked.GetRefusalRule();
    if (outcome.accepted) {
        CHECK_EQ(checked.GetCount(), (int)expanded.size());
        // The canonical form takes the case of the levels that exist ("C:\\windows").
        for (int i = 0; i < checked.GetCount() && i < (int)expanded.size(); ++i) {
            CHECK_EQ(PathEqual(checked.GetText(i), expanded[i].text.c_str()), TRUE);
            outcome.kept.push_back(checked.IsKept(i) != FALSE);
        }
    }
    return outcome;
}

// Every log shape the setup program writes, in each place it may put things.
static void test_accepted_logs()
{
    const std::string deepD = "%S\\New\\Deeper\\Tarvello";
    const std::string longD = path_of_length(S + "\\Long", 246);
    // The longest program folder whose longest shortcut path still ends below MAX_PATH.
    const std::string longP = path_of_length(expand("%P"), 259 - strlen("\\Tarvello Uninstall.lnk"));
    struct { const char* name; Records records; std::string productFolder; } rows[] = {
        {"a full installation", sound_log(), "%D"},
        {"no desktop icon", setup_log({"%D"}, 5, {"%P\\Tarvello"}, ALL_SHORTCUTS, ""), "%D"},
        {"an installation folder of several new levels",
         setup_log({"%S\\New", "%S\\New\\Deeper", deepD}, 5, {"%P\\Tarvello"}, ALL_SHORTCUTS, "%K"), deepD},
        {"a program folder several levels deep",
         setup_log({"%D"}, 5, {"%P\\Group", "%P\\Group\\Sub", "%P\\Group\\Sub\\Tarvello"}, ALL_SHORTCUTS, "%K"), "%D"},
        {"a program folder in an existing group", setup_log({"%D"}, 5, {"%P\\Accessories\\Tarvello"}, ALL_SHORTCUTS, "%K"), "%D"},
        {"shortcuts straight into the Programs folder", sound_log() + Records{link("%P\\Tarvello.lnk")}, "%D"},
        {"a program folder without shortcuts (the Start-menu step failed)",
         setup_log({"%D"}, 5, {"%P\\Tarvello"}, {}, ""), "%D"},
        {"a program folder whose last level could not be made",
         setup_log({"%D"}, 5, {"%P\\Group"}, {}, ""), "%D"},
        {"an installation that stopped after two files", setup_log({"%D"}, 2, {}, {}, ""), "%D"},
        {"the longest folders", setup_log({longD}, 5, {longP}, ALL_SHORTCUTS, "%K"), longD},
        {"the common Programs and Desktop folders", setup_log({"%D"}, 5, {"%CP\\Tarvello"}, ALL_SHORTCUTS, "%CK"), "%D"},
        {"a second profile's Programs and Desktop", setup_log({"%D"}, 5, {"%P2\\Tarvello"}, ALL_SHORTCUTS, "%K2"), "%D"},
        {"a product folder on a server, records on its share",
         setup_log({"\\\\host\\share\\Tarvello"}, 5, {"%P\\Tarvello"}, ALL_SHORTCUTS, "%K"), "\\\\host\\share\\Tarvello"},
    };
    for (auto& row : rows) {
        CHECK_CASE(row.name);
        Outcome outcome = check_log(row.records, row.productFolder);
        CHECK(outcome.accepted);
        CHECK_EQ(outcome.rule, RULE_NONE);
        CHECK_EQ(outcome.refused, -1);
    }

    // Without a Programs value the setup program takes its default folder, and so does the check.
    CHECK_CASE("the setup program's default Programs folder");
    {
        shellfolders::Saved saved("Programs");
        shellfolders::set_folder("Programs", nullptr);
        Records log = setup_log({"%D"}, 5, {"C:\\WINDOWS\\Start Menu\\Programs\\Tarvello"}, ALL_SHORTCUTS, "%K");
        Outcome outcome = check_log(log, "%D");
        CHECK_EQ(outcome.rule, RULE_NONE);
        // The folder that the value named counts no more: its program folder is refused.
        CHECK_EQ(check_log(sound_log(), "%D").rule, RULE_DIRECTORY_PLACE);
    }
}

// One record that breaks a rule, after a sound log (or, `first`, before it): the log is refused
// at that record, by that rule.
static void test_refused_records()
{
    struct { const char* name; LogRecord record; LogRule rule; bool first; } rows[] = {
        {"a product file through \\\\?\\", file("\\\\?\\%D\\Readme.txt"), RULE_DEVICE_FORM, false},
        {"a product file through \\\\.\\", file("\\\\.\\%D\\Readme.txt"), RULE_DEVICE_FORM, false},
        {"a product file's stream", file("%D\\Tarvmain.exe:hidden"), RULE_STREAM, false},
        {"a program folder's stream", dir("%P\\Tarvello:hidden"), RULE_STREAM, false},
        {"a product file with a trailing dot", file("%D\\Readme.txt."), RULE_NOT_IN_FORM, false},
        {"a product file with a trailing space", file("%D\\Readme.txt "), RULE_NOT_IN_FORM, false},
        {"a product file through ..", file("%D\\..\\Tarvello\\Readme.txt"), RULE_NOT_IN_FORM, false},
        {"a product file through a folder of nobody's and ..", file("%DRIVE\\Config.Msi\\..\\%DREST\\Readme.txt"), RULE_NOT_IN_FORM, false},
        {"a product file through .", file("%D\\.\\Readme.txt"), RULE_NOT_IN_FORM, false},
        {"a product file with a slash", file("%D/Readme.txt"), RULE_NOT_IN_FORM, false},
        {"a product file with an empty component", file("%D\\\\Readme.txt"), RULE_NOT_IN_FORM, false},
        {"a program folder that ends in a dot", dir("%P\\Tarvello."), RULE_NOT_IN_FORM, false},
        {"a character no name may hold", link("%P\\Tarvello\\<Tarvello.lnk"), RULE_NOT_IN_FORM, false},
        {"a shortcut on a server", link("\\\\otherhost\\share\\Tarvello.lnk"), RULE_FOREIGN_SHARE, false},
        {"a folder on a server", dir("\\\\otherhost\\share\\Empty"), RULE_FOREIGN_SHARE, false},
        {"a product file by its folder's short name", file("%DSHORT\\Readme.txt"), RULE_NOT_CANONICAL, false},
        {"a key of nobody's", key("SOFTWARE\\TarvelloCanary"), RULE_NOT_PRODUCT_KEY, false},
        {"a key below the product's", key(std::string(UNINSTALL_ENTRY_KEY) + "\\Sub"), RULE_NOT_PRODUCT_KEY, false},
        {"a file of another name in the product folder", file("%D\\Notes.txt"), RULE_NOT_PRODUCT_FILE, false},
        {"a product file's name in a subfolder", file("%D\\Sub\\Tarvmain.exe"), RULE_NOT_PRODUCT_FILE, false},
        {"a product file's name elsewhere", file("%S\\Tarvmain.exe"), RULE_NOT_PRODUCT_FILE, false},
        {"a link of another name in the program folder", link("%P\\Tarvello\\Other.lnk"), RULE_NOT_SHORTCUT_NAME, false},
        {"a shortcut in a folder of nobody's at a drive's root", link("C:\\Config.Msi\\Tarvello.lnk"), RULE_SHORTCUT_PLACE, true},
        {"a shortcut in the product folder", link("%D\\Tarvello.lnk"), RULE_SHORTCUT_PLACE, false},
        {"a shortcut below the Desktop", link("%K\\Sub\\Tarvello.lnk"), RULE_SHORTCUT_PLACE, false},
        {"a shortcut in the second profile's documents", link("C:\\users\\tarvsecond\\Documents\\Tarvello.lnk"), RULE_SHORTCUT_PLACE, false},
        {"the Programs folder", dir("%P"), RULE_SHELL_FOLDER, false},
        {"the Desktop", dir("%K"), RULE_SHELL_FOLDER, false},
        {"the common Startup folder, below the common Programs", dir("%CP\\StartUp"), RULE_SHELL_FOLDER, false},
        {"the second profile's Programs folder", dir("%P2"), RULE_SHELL_FOLDER, false},
        {"the second profile's folder", dir("C:\\users\\tarvsecond"), RULE_SYSTEM_FOLDER, false},
        {"the shared program data", dir("C:\\ProgramData"), RULE_SYSTEM_FOLDER, false},
        {"a drive's root", dir("C:\\"), RULE_SYSTEM_FOLDER, false},
        {"an empty folder of nobody's at a drive's root", dir("C:\\Config.Msi"), RULE_DIRECTORY_PLACE, true},
        {"a vendor's folder in the shared program data", dir("C:\\ProgramData\\SomeVendor"), RULE_DIRECTORY_PLACE, false},
        {"a folder of the system's", dir("C:\\windows\\Tasks"), RULE_DIRECTORY_PLACE, false},
        {"a folder below the product folder", dir("%D\\Sub"), RULE_DIRECTORY_PLACE, false},
        {"a folder below the Desktop", dir("%K\\Sub"), RULE_DIRECTORY_PLACE, false},
        {"a folder in the second profile's documents", dir("C:\\users\\tarvsecond\\Documents\\Old"), RULE_DIRECTORY_PLACE, false},
    };
    const Records sound = sound_log();
    for (auto& row : rows) {
        CHECK_CASE(row.name);
        Outcome outcome = check_log(row.first ? Records{row.record} + sound : sound + Records{row.record}, "%D");
        CHECK(!outcome.accepted);
        CHECK_EQ(outcome.rule, row.rule);
        CHECK_EQ(outcome.refused, row.first ? 0 : (int)sound.size());
    }
}

// A product folder inside one of the shell's folders: that folder lies above the product folder,
// and is still refused as a shell folder, whichever of the two rules looked first.
static void test_product_folder_in_shell_folder()
{
    struct { const char* name; const char* productFolder; LogRecord record; LogRule rule; } rows[] = {
        {"the Desktop above a product folder on it", "%K\\Tarvello", dir("%K"), RULE_SHELL_FOLDER},
        {"the Programs folder above a product folder in it", "%P\\Tarvello", dir("%P"), RULE_SHELL_FOLDER},
        {"the product folder itself", "%K\\Tarvello", dir("%K\\Tarvello"), RULE_NONE},
    };
    for (auto& row : rows) {
        CHECK_CASE(row.name);
        const std::string D = row.productFolder;
        Outcome outcome = check_log({file(D + "\\UnInst.exe"), row.record}, D);
        CHECK_EQ(outcome.rule, row.rule);
        CHECK_EQ(outcome.refused, row.rule == RULE_NONE ? -1 : 1);
    }
}

// The user's own Programs value, which any program of the user's may set: below it a folder is
// removed only where it lies inside the user's own profile folder. Elsewhere the record is
// taken, as the setup program may have written it, but the folder stays; a shortcut there is
// taken as anywhere in a Programs folder.
static void test_programs_outside_the_profile()
{
    struct { const char* name; const char* programs; const char* deleted; Records records; std::vector<bool> kept; } rows[] = {
        {"at a drive's root", "C:\\", "", {dir("C:\\Config.Msi"), dir("C:\\ProgramData\\SomeVendor"), link("C:\\Config.Msi\\Tarvello.lnk")},
         {true, true, false}},
        {"at the Windows folder", "%WIN", "", {dir("%WIN\\Tarvello"), link("%WIN\\Tarvello\\Tarvello.lnk")}, {true, false}},
        {"at the Windows folder, with the Fonts value deleted", "%WIN", "Fonts", {dir("%WIN\\Fonts")}, {true}},
        {"through ..", "%PROFILE\\..\\..\\windows", "", {dir("%WIN\\Tarvello")}, {true}},
        {"redirected out of the profile", "%S\\Redirected", "",
         {dir("%S\\Redirected\\Tarvello"), link("%S\\Redirected\\Tarvello\\Tarvello.lnk")}, {true, false}},
        {"inside the profile", "%P", "", {dir("%P\\Tarvello"), link("%P\\Tarvello\\Tarvello.lnk")}, {false, false}},
    };
    shellfolders::Saved saved("Programs");
    for (auto& row : rows) {
        CHECK_CASE(row.name);
        shellfolders::Saved deleted(*row.deleted ? row.deleted : "Fonts");
        if (*row.deleted)
            shellfolders::set_value(shellfolders::KEY, nullptr, REG_SZ, row.deleted);
        shellfolders::set_folder("Programs", expand(row.programs).c_str());
        Records records = setup_log({"%D"}, 5, {}, {}, "") + row.records;
        std::vector<bool> kept(records.size() - row.records.size(), false);
        kept.insert(kept.end(), row.kept.begin(), row.kept.end());
        Outcome outcome = check_log(records, "%D");
        CHECK_EQ(outcome.rule, RULE_NONE);
        CHECK_EQ(outcome.kept, kept);
    }
}

// The folders that the system names where only administrators change anything, with every value
// of the user's Shell Folders key deleted: each is still refused, above a product folder inside
// it, where no shell folder protects it any more.
static void test_system_folders()
{
    struct { const char* name; const char* productFolder; const char* dir; } rows[] = {
        {"the Windows folder", "%WIN\\Tarvello", "%WIN"},
        {"the system folder", "%SYS\\Tarvello", "%SYS"},
        {"the 32-bit system folder of a 64-bit system", "%WOW\\Tarvello", "%WOW"},
        {"the 32-bit Program Files folder", "%PF\\Tarvello", "%PF"},
        {"the 64-bit Program Files folder", "%PF64\\Tarvello", "%PF64"},
        {"the program data", "C:\\ProgramData\\Tarvello", "C:\\ProgramData"},
        {"the profiles' root", "%PROFILE\\Helper", "C:\\users"},
        {"the user's own profile", "%PROFILE\\Helper", "%PROFILE"},
        {"another user's profile", "C:\\users\\tarvsecond\\Helper", "C:\\users\\tarvsecond"},
        {"the public profile", "C:\\users\\Public\\Helper", "C:\\users\\Public"},
        {"the default profile", "C:\\users\\tarvdefault\\Helper", "C:\\users\\tarvdefault"},
        {"a drive's root that holds no shell folder", "%DRIVE\\Tarvello", "%DRIVE\\"},
    };
    // Wine names no default profile; Windows does, as this.
    HKEY hList;
    CHECK(!RegOpenKeyExA(HKEY_LOCAL_MACHINE, PROFILE_LIST_KEY, 0, KEY_SET_VALUE, &hList));
    const char defaultProfile[] = "%SystemDrive%\\users\\tarvdefault";
    RegSetValueExA(hList, "Default", 0, REG_EXPAND_SZ, (const BYTE*)defaultProfile, sizeof defaultProfile);
    shellfolders::settle();
    shellfolders::KeyBackup backup;
    CHECK(backup.remove());
    for (auto& row : rows) {
        CHECK_CASE(row.name);
        const std::string D = row.productFolder;
        Outcome outcome = check_log({file(D + "\\UnInst.exe"), dir(row.dir)}, D);
        CHECK_EQ(outcome.rule, RULE_SYSTEM_FOLDER);
        CHECK_EQ(outcome.refused, 1);
    }
    backup.restore();
    RegDeleteValueA(hList, "Default");
    RegCloseKey(hList);
}

// A log whose format is damaged after sound records names the rule of the field at fault, and
// the damaged record; nothing of it is taken.
static void test_format_faults()
{
    Records sound;
    for (const LogRecord& r : sound_log())
        sound.push_back({r.kind, r.root, expand(r.text)});
    const std::string path = join(S, "UnInst.dat");
    struct Row { std::string name, bytes; LogRule rule; int refused; };
    std::vector<Row> rows;
    for (const FormatFault& fault : format_faults())
        rows.push_back({fault.name, encode(sound) + fault.tail, fault.rule, (int)sound.size()});
    const std::string one = record(LOG_FILE, LOG_ROOT_NONE, expand("%D\\Readme.txt"));
    std::string many;
    for (int i = 0; i <= CLogFile::MAX_RECORDS; ++i)
        many += one;
    rows.push_back({"one record more than any log of ours holds", many, RULE_TOO_MANY_RECORDS, CLogFile::MAX_RECORDS});
    rows.push_back({"a file of over a megabyte", encode(sound) + std::string(1024 * 1024, 'x'), RULE_FILE_TOO_LARGE, -1});
    for (const Row& row : rows) {
        CHECK_CASE(row.name.c_str());
        write_file(path, row.bytes);
        CLogFile log;
        CHECK_EQ(log.Load(path.c_str()), CLogFile::LOG_DAMAGED);
        CHECK_EQ(log.GetRefusalRule(), row.rule);
        CHECK_EQ(log.GetRefusedRecord(), row.refused);
        CHECK_EQ(log.GetCount(), 0);
    }
}

// With the product folder on a server, only records on its own share pass.
static void test_records_on_servers()
{
    const std::string D = "\\\\host\\share\\Tarvello";
    struct { const char* name; LogRecord record; LogRule rule; } rows[] = {
        {"the product's share in another case", file("\\\\HOST\\Share\\Tarvello\\Readme.txt"), RULE_NONE},
        {"another share of the same server", file("\\\\host\\other\\Tarvello\\Readme.txt"), RULE_FOREIGN_SHARE},
        {"the same share name on another server", dir("\\\\otherhost\\share\\Tarvello"), RULE_FOREIGN_SHARE},
        {"a share whose name begins as the product's", dir("\\\\host\\shared\\Tarvello"), RULE_FOREIGN_SHARE},
        {"a server without a share", dir("\\\\host"), RULE_FOREIGN_SHARE},
    };
    for (auto& row : rows) {
        CHECK_CASE(row.name);
        Outcome outcome = check_log({file(D + "\\UnInst.exe"), row.record}, D);
        CHECK_EQ(outcome.rule, row.rule);
        CHECK_EQ(outcome.refused, row.rule == RULE_NONE ? -1 : 1);
    }
}

// The canonical form as the setup program makes it of a folder typed on its pages, and as the
// uninstaller makes it of its own path and of a shortcut's target.
static void test_canonical_form()
{
    struct { const char* path; const char* canonical; } rows[] = {
        {"%D\\Readme.txt", "%D\\Readme.txt"},
        {"%D\\Readme.txt.", "%D\\Readme.txt"},
        {"%D\\Readme.txt . .", "%D\\Readme.txt"},
        {"%D\\Sub\\..\\Readme.txt", "%D\\Readme.txt"},
        {"%D/Group/Tarvello", "%D\\Group\\Tarvello"},
        {"%DSHORT\\Readme.txt", "%D\\Readme.txt"},
        {"%D\\Sub \\Readme.txt", nullptr},
        {"%D\\a<b", nullptr},
        {"%D\\Readme.txt:s\\..\\Tarvmain.exe", nullptr},
        {"\\\\?\\%D\\Readme.txt", nullptr},
        {"\\\\.\\%D\\Readme.txt", nullptr},
        {"Tarvello\\Readme.txt", nullptr},
    };
    for (auto& row : rows) {
        std::string path = expand(row.path);
        CHECK_CASE(path.c_str());
        char out[PATH_CAPACITY] = "";
        BOOL ok = PathCanonicalize(out, path.c_str());
        CHECK_EQ(ok, row.canonical ? TRUE : FALSE);
        if (ok && row.canonical)
            CHECK_STR(out, expand(row.canonical).c_str());
    }
}

int main()
{
    S = check::scratch();
    // A product folder whose parent's long name has a short form of its own.
    const std::string parent = fresh_dir(S.c_str(), "Program Files Of This Run");
    const std::string D = fresh_dir(parent.c_str(), "Tarvello");
    char shortParent[MAX_PATH] = "";
    GetShortPathNameA(parent.c_str(), shortParent, MAX_PATH);
    CHECK(strlen(shortParent) > 0 && parent != shortParent);
    const std::string P = shell_folder(HKEY_CURRENT_USER, "Programs");
    const std::string K = shell_folder(HKEY_CURRENT_USER, "Desktop");
    g_marks = {{"%S", S}, {"%D", D}, {"%DSHORT", join(shortParent, "Tarvello")}, {"%P", P}, {"%K", K},
               {"%CP", shell_folder(HKEY_LOCAL_MACHINE, "Common Programs")},
               {"%CK", shell_folder(HKEY_LOCAL_MACHINE, "Common Desktop")},
               {"%DRIVE", D.substr(0, 2)}, {"%DREST", D.substr(3)},
               {"%P2", in_second_profile(P)}, {"%K2", in_second_profile(K)},
               {"%WIN", system_path(GetSystemWindowsDirectoryA)}, {"%SYS", system_path(GetSystemDirectoryA)},
               {"%WOW", system_path(GetSystemWow64DirectoryA)},
               {"%PF", program_files(KEY_WOW64_32KEY)}, {"%PF64", program_files(KEY_WOW64_64KEY)},
               {"%PROFILE", getenv("USERPROFILE")}};
    CHECK(!P.empty() && !K.empty());
    CHECK(set_second_profile(true));

    test_accepted_logs();
    test_refused_records();
    test_product_folder_in_shell_folder();
    test_programs_outside_the_profile();
    test_system_folders();
    test_format_faults();
    test_records_on_servers();
    test_canonical_form();

    set_second_profile(false);
    return check_summary();
}

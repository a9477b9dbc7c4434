// The directory operations on real directories.
#include "check.h"
#include "testfs.h"
#include "logged.h"
#include "SetupApp.h"
#include "UninstallLogFormat.h"
#include "Directories.h"
#include "FolderSecurity.h"
#include "acl.h"
#include "unixshell.h"

using namespace testfs;

static std::string S;  // this run's scratch folder

static void test_is_directory()
{
    std::string dir = fresh_dir(S.c_str(), "isdir");
    make_dir(join(dir, "Plain"));
    write_file(join(dir, "file.txt"), "x");
    make_dir(join(dir, "Hidden"));
    SetFileAttributesA(join(dir, "Hidden").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    make_dir(join(dir, "System"));
    SetFileAttributesA(join(dir, "System").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM);

    struct { const char* name; std::string path; BOOL expected; } cases[] = {
        {"plain directory", join(dir, "Plain"), TRUE},
        {"a file", join(dir, "file.txt"), FALSE},
        {"missing", join(dir, "Missing"), FALSE},
        {"hidden directory", join(dir, "Hidden"), FALSE},
        {"system directory", join(dir, "System"), FALSE},
        {"trailing backslash", join(dir, "Plain") + "\\", FALSE},
        {"wildcard * matching a directory", join(dir, "Pl*"), FALSE},
        {"wildcard ? matching a directory", join(dir, "Pla?n"), FALSE},
        {"read-only directory", join(check::env_path("READONLY_DIRS"), "directories"), FALSE},
        {"drive root", "C:\\", FALSE},
        {"empty path", "", FALSE},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        CHECK_EQ(theApp.IsDirectory(c.path.c_str()), c.expected);
    }
}

// The attribute words a folder can carry: NT's storage bits (set on every folder of a
// compressed, encrypted or unindexed drive) leave it plain; a bit about its use does not.
static void test_attribute_words()
{
    const DWORD D = FILE_ATTRIBUTE_DIRECTORY;
    struct { const char* name; DWORD word; BOOL plain; } cases[] = {
        {"the directory bit alone", D, TRUE},
        {"compressed", D | FILE_ATTRIBUTE_COMPRESSED, TRUE},
        {"not content-indexed", D | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, TRUE},
        {"encrypted", D | FILE_ATTRIBUTE_ENCRYPTED, TRUE},
        {"sparse", D | FILE_ATTRIBUTE_SPARSE_FILE, TRUE},
        {"integrity stream (ReFS)", D | 0x8000, TRUE},
        {"no scrub data (ReFS)", D | 0x20000, TRUE},
        {"compressed, unindexed and encrypted together", D | 0x800 | 0x2000 | 0x4000, TRUE},
        {"read-only", D | FILE_ATTRIBUTE_READONLY, FALSE},
        {"hidden", D | FILE_ATTRIBUTE_HIDDEN, FALSE},
        {"system", D | FILE_ATTRIBUTE_SYSTEM, FALSE},
        {"archive", D | FILE_ATTRIBUTE_ARCHIVE, FALSE},
        {"archive on a compressed drive", D | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_COMPRESSED, FALSE},
        {"a link to another place (reparse point)", D | FILE_ATTRIBUTE_REPARSE_POINT, FALSE},
        {"content kept offline", D | FILE_ATTRIBUTE_OFFLINE, FALSE},
        {"content recalled on access (cloud)", D | 0x400000, FALSE},
        {"temporary", D | FILE_ATTRIBUTE_TEMPORARY, FALSE},
        {"a compressed file", FILE_ATTRIBUTE_COMPRESSED, FALSE},
        {"a plain file", FILE_ATTRIBUTE_NORMAL, FALSE},
        {"an archived file", FILE_ATTRIBUTE_ARCHIVE, FALSE},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        CHECK_EQ(DirIsPlainAttributeWord(c.word), c.plain);
    }
}

// The form in which the pages hold a directory and the installation makes and logs it: the
// file system's own reading of the text, or none when the text could be read otherwise.
// Windows documents the same trimming as measured here under Wine (.NET's "File path formats
// on Windows systems"): a level's single trailing dot goes, and the last level's trailing
// dots and blanks; a blank ending any other level stays, and such a path has no canonical form.
static void test_canonical_path()
{
    std::string dir = fresh_dir(S.c_str(), "canon");
    std::string longName = join(dir, "A folder with a long name");
    make_dir(longName);
    char szShort[MAX_PATH];
    CHECK(GetShortPathNameA(longName.c_str(), szShort, MAX_PATH) != 0);
    CHECK(std::string(szShort) != longName);

    struct { const char* name; std::string path; bool made; std::string canonical; } cases[] = {
        {"\"..\" resolved, \"/\" read as \"\\\"", join(dir, "Up\\..\\Group/Tarvello"), true, join(dir, "Group\\Tarvello")},
        {"a trailing dot dropped", join(dir, "Tarvello."), true, join(dir, "Tarvello")},
        {"trailing dots and blanks dropped", join(dir, "Tarvello . ."), true, join(dir, "Tarvello")},
        {"a trailing blank dropped", join(dir, "Tarvello "), true, join(dir, "Tarvello")},
        {"one trailing backslash dropped", join(dir, "Tarvello") + "\\", true, join(dir, "Tarvello")},
        {"a short name expanded", std::string(szShort) + "\\New", true, join(longName, "New")},
        {"\".\" and a doubled separator", join(dir, ".\\Tarvello\\\\Sub"), true, join(dir, "Tarvello\\Sub")},
        {"a level ending in a blank", join(dir, "Tarvello \\Sub"), false, ""},
        {"a level ending in a dot and a blank", join(dir, "Tarvello. \\Sub"), false, ""},
        {"a drive root", "C:\\", false, ""},
        {"a bare drive", "C:", false, ""},
        {"a relative path", "Tarvello", false, ""},
        {"empty", "", false, ""},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        CString strCanonical = "unchanged";
        CHECK_EQ(DirGetCanonicalPath(c.path.c_str(), strCanonical) != FALSE, c.made);
        CHECK_STR(strCanonical, c.made ? c.canonical.c_str() : "unchanged");
    }
}

static void test_create_chain()
{
    std::string dir = fresh_dir(S.c_str(), "chain");
    make_dir(join(dir, "Old"));
    write_file(join(dir, "file.txt"), "x");

    struct {
        const char* name;
        std::string path;
        int count;
        std::vector<std::string> logged;  // in order
    } cases[] = {
        {"three new levels, outermost first", join(dir, "A\\B\\C"), 3,
         {join(dir, "A"), join(dir, "A\\B"), join(dir, "A\\B\\C")}},
        {"existing parent is neither counted nor logged", join(dir, "Old\\New"), 1, {join(dir, "Old\\New")}},
        {"existing directory", join(dir, "Old"), 0, {}},
        {"a level below a file", join(dir, "file.txt\\Sub"), 0, {}},
        {"invalid character", join(dir, "bad<name"), 0, {}},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        int count = -1;
        std::vector<LogRecord> records = logged([&] { count = theApp.CreateDirectoryChain(c.path.c_str(), TRUE); });
        CHECK_EQ(count, c.count);
        CHECK_EQ(records.size(), c.logged.size());
        for (size_t i = 0; i < records.size() && i < c.logged.size(); ++i)
            CHECK_EQ(records[i], (LogRecord{LOG_DIRECTORY, 0, c.logged[i]}));
    }

    // Without the log flag nothing is written even with a log open.
    std::vector<LogRecord> records = logged([&] { theApp.CreateDirectoryChain(join(dir, "Quiet\\Sub").c_str(), FALSE); });
    CHECK(records.empty());
    CHECK(is_dir(join(dir, "Quiet\\Sub")));
}

static void test_trial()
{
    std::string dir = fresh_dir(S.c_str(), "trial");
    make_dir(join(dir, "Keep"));
    make_dir(join(dir, "Empty"));
    make_dir(join(dir, "Odd"));
    SetFileAttributesA(join(dir, "Odd").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    write_file(join(dir, "file.txt"), "x");
    // A trailing "\\" keeps the blank that the system drops from a last level.
    make_dir(join(dir, "Blank \\"));
    const std::string linkTarget = fresh_dir(S.c_str(), "trialtarget"), linked = join(S, "triallink");
    CHECK(unixshell::make_link(linkTarget, linked));

    struct { const char* name; std::string path; BOOL expected; } cases[] = {
        {"two new levels", join(dir, "Empty\\A\\B"), TRUE},
        // A count left over from the request before would remove Empty as well.
        {"a later request counts from zero", join(dir, "Empty\\X"), TRUE},
        {"below an existing directory", join(dir, "Keep\\New"), TRUE},
        {"existing directory", join(dir, "Keep"), FALSE},
        {"directory with a further attribute", join(dir, "Odd"), FALSE},
        {"below a file", join(dir, "file.txt\\Sub"), FALSE},
        {"only the last level is invalid", join(dir, "New\\bad<name"), FALSE},
        // The trial is on the canonical path: a level that has none is not tried as typed.
        {"below an existing level ending in a blank", join(dir, "Blank \\Sub"), FALSE},
        // Through "..", the level named before it is never made.
        {"through .. to a name that cannot be made", join(dir, "Qdots\\..\\a<b"), FALSE},
        {"through .. to a name that can be made", join(dir, "Xdots\\..\\Made"), TRUE},
        // Wine's CreateDirectoryA says TRUE for a device name and makes nothing.
        {"a device name after an existing empty folder", join(dir, "Empty\\NUL"), FALSE},
        {"a device name between new levels", join(dir, "Empty\\New\\NUL\\Sub"), FALSE},
        {"300-character path", join(dir, std::string(300 - dir.size() - 1, 'n')), FALSE},
        {"long path of many levels", join(dir, "L1\\" + std::string(120, 'a') + "\\" + std::string(120, 'b')), FALSE},
        // The host's file system holds 255 bytes of UTF-8 in a name, three for a euro sign
        // (0x80): Wine cuts a longer name and says it made it, which the trial finds out.
        {"a level of 255 bytes in UTF-8", join(dir, std::string(85, '\x80')), TRUE},
        {"a level of 258 bytes in UTF-8", join(dir, std::string(86, '\x80')), FALSE},
        // Made and removed again where the link leads, as the installation would make it.
        {"below a level that is a link", join(linked, "A\\B"), TRUE},
        {"on a drive that does not exist", "Q:\\Tarvello\\New", FALSE},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        CHECK_EQ(theApp.TrialCreateDirectory(c.path.c_str()), c.expected);
        // The trial leaves exactly what was there before.
        std::vector<std::string> names = list_dir(dir);
        CHECK_EQ(names.size(), 5u);
        CHECK(list_dir(join(dir, "Keep")).empty());
        CHECK(is_dir(join(dir, "Empty")) && list_dir(join(dir, "Empty")).empty());
        CHECK(list_dir(linkTarget).empty());
    }
}

static void test_remove_levels()
{
    std::string dir = fresh_dir(S.c_str(), "remove");
    // An empty folder elsewhere, which a level swapped for a link to it must not take along:
    // under Wine, RemoveDirectoryA on the link would remove it.
    const std::string canary = fresh_dir(S.c_str(), "removecanary");
    const std::string R3 = join(dir, "R1\\R2\\R3"), moved = join(dir, "R3.moved");
    struct { const char* name; const char* fileIn; bool swapped; int levels; bool r1, r2, r3; } cases[] = {
        {"all three removed", nullptr, false, 3, false, false, false},
        {"stops where it is told", nullptr, false, 2, true, false, false},
        {"zero levels", nullptr, false, 0, true, true, true},
        {"negative levels", nullptr, false, -1, true, true, true},
        {"a level holding a file stays, and so do those above", "R1\\R2\\keep.txt", false, 3, true, true, false},
        {"a level swapped for a link stays, and so does its target", nullptr, true, 3, true, true, true},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        make_dir(join(dir, "R1"));
        make_dir(join(dir, "R1\\R2"));
        make_dir(R3);
        if (c.fileIn)
            write_file(join(dir, c.fileIn), "x");
        if (c.swapped)
            CHECK(unixshell::swap_for_link(R3, moved, canary));
        theApp.RemoveDirectoryLevels(R3.c_str(), c.levels);
        CHECK_EQ(is_dir(join(dir, "R1")), c.r1);
        CHECK_EQ(is_dir(join(dir, "R1\\R2")), c.r2);
        CHECK_EQ(is_dir(R3), c.r3);
        CHECK(is_dir(canary));
        if (c.fileIn)
            DeleteFileA(join(dir, c.fileIn).c_str());
        if (c.swapped) {
            unixshell::remove_link(R3);
            RemoveDirectoryA(moved.c_str());
            make_dir(R3);
        }
        theApp.RemoveDirectoryLevels(R3.c_str(), 3);
    }
    CHECK(list_dir(dir).empty());
}

// The installation folder's descriptor: Program Files' rights, kept from the parent's.
static void test_folder_descriptor()
{
    CFolderSecurity security;
    PSECURITY_DESCRIPTOR pDescriptor = security.GetDescriptor();
    CHECK(pDescriptor != nullptr);
    CHECK_STR(acl::dacl_text(pDescriptor).c_str(), "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)");

    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD dwRevision;
    CHECK(GetSecurityDescriptorControl(pDescriptor, &control, &dwRevision));
    CHECK_EQ(control & SE_DACL_PROTECTED, SE_DACL_PROTECTED);

    PACL pAcl = acl::dacl_of(pDescriptor);
    const DWORD READ_EXECUTE = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
    struct { const char* name; WELL_KNOWN_SID_TYPE group; DWORD access; } cases[] = {
        {"SYSTEM: full control", WinLocalSystemSid, FILE_ALL_ACCESS},
        {"Administrators: full control", WinBuiltinAdministratorsSid, FILE_ALL_ACCESS},
        {"Users: read and execute", WinBuiltinUsersSid, READ_EXECUTE},
        {"Authenticated Users: nothing of their own", WinAuthenticatedUserSid, 0},
        {"Everyone: nothing", WinWorldSid, 0},
        {"interactive users: nothing of their own", WinInteractiveSid, 0},
        {"the creator: nothing of its own", WinCreatorOwnerSid, 0},
        {"Guests: nothing", WinBuiltinGuestsSid, 0},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        CHECK_EQ(acl::allowed(pAcl, c.group), c.access);
    }

    // Each entry covers the folder itself and is inherited by every file and folder inside.
    CHECK(pAcl != nullptr);
    for (DWORD i = 0; pAcl && i < pAcl->AceCount; ++i) {
        ACE_HEADER* pHeader;
        CHECK(GetAce(pAcl, i, (void**)&pHeader));
        CHECK_EQ(pHeader->AceType, ACCESS_ALLOWED_ACE_TYPE);
        CHECK_EQ(pHeader->AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    }
}

// The levels a chain makes with the descriptor, below a folder that everyone may change. Wine
// keeps of a DACL what the Unix mode holds: Everyone's entry shows the difference.
static void test_protected_chain()
{
    std::string open = fresh_dir(S.c_str(), "open");
    CHECK(acl::open_to_everyone(open));
    make_dir(join(open, "Existing"));
    CHECK(acl::open_to_everyone(join(open, "Existing")));
    CFolderSecurity security;

    struct {
        const char* name;
        std::string path;
        PSECURITY_DESCRIPTOR pDescriptor;
        std::vector<std::string> protectedLevels, openLevels;
    } cases[] = {
        {"every level made is closed to Everyone", join(open, "A\\B"), security.GetDescriptor(),
         {join(open, "A"), join(open, "A\\B")}, {open}},
        {"an existing level is left as it was", join(open, "Existing\\New"), security.GetDescriptor(),
         {join(open, "Existing\\New")}, {open, join(open, "Existing")}},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        theApp.CreateDirectoryChain(c.path.c_str(), FALSE, c.pDescriptor);
        for (const std::string& level : c.protectedLevels) {
            acl::FolderDacl dacl(level);
            CHECK_EQ(dacl.allowed(WinWorldSid), 0u);
        }
        for (const std::string& level : c.openLevels) {
            acl::FolderDacl dacl(level);
            CHECK_EQ(dacl.allowed(WinWorldSid) & acl::ADD_RIGHTS, acl::ADD_RIGHTS);
        }
    }

    // Without the descriptor a level gets what every new folder gets: Wine gives Everyone
    // read and execute, so the rows above see the descriptor and not Wine's defaults.
    theApp.CreateDirectoryChain(join(open, "Plain").c_str(), FALSE);
    CHECK(acl::FolderDacl(join(open, "Plain")).allowed(WinWorldSid) != 0);
}

int main()
{
    S = check::scratch();
    test_is_directory();
    test_attribute_words();
    test_canonical_path();
    test_create_chain();
    test_trial();
    test_remove_levels();
    test_folder_descriptor();
    test_protected_chain();
    return check_summary();
}

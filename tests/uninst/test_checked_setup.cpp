// Setup in places that a user could have prepared, then the uninstaller: an installation folder
// that existed, writable by everyone, with a hard link or a symbolic link planted for each name
// Setup writes; a planted program folder or shortcut; the installation folder itself a link;
// and an installation below a level that is a link, which both programs must take for the same
// installation. Each planted link leads to a canary file of known bytes, which must stay whole.
#include "uninst_common.h"
#include "installation_run.h"
#include "resource.h"
#include "shellfolders.h"
#include "unixshell.h"
#include "CheckedItem.h"
#include "Lz32.h"

using namespace testfs;
using namespace uninst;

static std::string S;
static std::string g_exe;       // the built UnInst.exe, for its texts
static uninst::TempFolders g_tmp;  // the uninstaller's TMP and TEMP, and where its copies go
static std::string g_programs;  // the user's Programs folder for this run
static std::string g_desktop;

// Every name that Setup writes in the installation folder.
static const char* const s_rgNames[] = {
    "Tarvmain.ex_", "Tarvmain.exe", "Tarvmain.hl_", "Tarvmain.hlp", "Tarvmain.gi_", "Tarvmain.gid",
    "UnInst.ex_",   "UnInst.exe",   "Readme.tx_",   "Readme.txt",   PRODUCT_LOG_FILE,
};

static std::string canary_bytes(const std::string& name) { return "canary of " + name; }

static DWORD link_count(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return info.nNumberOfLinks;
}

// The canary at `path` is whole: there, with its own bytes, and with `links` names.
static void check_canary_at(check::Site at, const std::string& path, const std::string& name, DWORD links)
{
    std::string bytes;
    CHECK_AT(read_file(path, bytes), at);
    CHECK_EQ_AT(bytes, canary_bytes(name), at);
    CHECK_EQ_AT(link_count(path), links, at);
}
#define check_canary(...) check_canary_at(HERE, __VA_ARGS__)

// Under Wine a folder's protection shows only in its Unix mode: what the DACL gives "others"
// is what Everyone may do.
static bool others_may_write(const std::string& path)
{
    std::string mode = unixshell::mode_of(path);
    return mode.empty() || ((mode.back() - '0') & 2);
}

// A fresh folder `name` that existed before Setup ran, writable by everyone.
static std::string open_folder(const std::string& name)
{
    std::string D = fresh_dir(S.c_str(), name);
    CHECK(unixshell::set_mode(D, "777"));
    return D;
}

// What Setup's process holds while it expands a payload file, through the system's LZCopy
// (whose table entry the test replaces): the handles that a child would inherit among those in
// the scratch folder, and whether the installation folder could be renamed meanwhile.
static LONG(WINAPI* s_pfnSystemCopy)(INT, INT);
static std::vector<std::string> g_inheritable;
static bool g_folderRenamed;
static std::string g_heldFolder;
static void note_inheritable_handles()
{
    for (UINT_PTR value = 4; value < 4096; value += 4) {
        HANDLE h = (HANDLE)value;
        DWORD flags = 0;
        WCHAR path[MAX_PATH + 8];
        char ansi[3 * MAX_PATH];
        if (GetHandleInformation(h, &flags) && (flags & HANDLE_FLAG_INHERIT) &&
            CCheckedItem::ReadFinalPath(h, path, MAX_PATH + 8) &&
            WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, sizeof ansi, nullptr, nullptr) &&
            lower(ansi).rfind(lower(S), 0) == 0)
            g_inheritable.push_back(ansi);
    }
}
static LONG WINAPI copy_noting_handles(INT hSource, INT hDest)
{
    note_inheritable_handles();
    if (MoveFileA(g_heldFolder.c_str(), (g_heldFolder + ".moved").c_str())) {
        g_folderRenamed = true;
        MoveFileA((g_heldFolder + ".moved").c_str(), g_heldFolder.c_str());
    }
    return s_pfnSystemCopy(hSource, hDest);
}

// A hard link planted for every name: each name loses only itself, the canaries stay whole, the
// folder that everyone could write to is protected, and the uninstaller removes it all. While
// Setup writes there, the folder cannot be renamed, and no handle of Setup's is inheritable.
static void test_planted_hard_links()
{
    const std::string D = open_folder("HardLinks"), C = fresh_dir(S.c_str(), "HardCanaries");
    const std::string P = join(g_programs, "HardLinks");
    for (const char* name : s_rgNames) {
        write_file(join(C, name), canary_bytes(name));
        CHECK(unixshell::make_hard_link(join(C, name), join(D, name)));
    }
    g_heldFolder = D;
    GetLz32Api()->pfnLZCopy = copy_noting_handles;
    InstallationRun run = run_installation({D, P});
    GetLz32Api()->pfnLZCopy = s_pfnSystemCopy;
    CHECK_EQ(g_inheritable, std::vector<std::string>{});
    CHECK(!g_folderRenamed);
    CHECK_EQ(run.boxes.size(), 1u);
    if (!run.boxes.empty())
        CHECK_EQ(run.boxes.back().id, (UINT)IDS_INSTALLED);
    for (const char* name : s_rgNames) {
        CHECK_CASE(name);
        check_canary(join(C, name), name, 1);
    }
    CHECK_CASE("");
    // The folder existed: it is not logged, and it stays when the uninstaller is done.
    CHECK_EQ(run.records.size(), 13u);
    CHECK(!others_may_write(D));
    for (const LogRecord& r : run.records)
        if (r.kind == LOG_FILE)
            CHECK_EQ(link_count(r.text), 1u);

    run_uninstaller(g_exe, join(D, "UnInst.exe"), {IDYES}, {confirm_box(g_exe), message_box(g_exe, IDS_REMOVED)});
    CHECK_EQ(list_dir(D), std::vector<std::string>{});
    for (const char* name : s_rgNames)
        check_canary(join(C, name), name, 1);
    check_finishing_copy(g_tmp);
}

// A symbolic link planted where Setup writes one name, to a canary elsewhere: the run ends with
// message 2 before anything goes through it, and the link and its canary stay as they were.
static void test_planted_symbolic_links()
{
    const std::string C = fresh_dir(S.c_str(), "SymCanaries");
    struct Row
    {
        std::string name;    // of the canary, and of the row
        std::string folder;  // where the link is planted: "D", "P" or "K", the desktop
        std::string leaf;
    };
    std::vector<Row> rows;
    for (const char* name : s_rgNames)
        rows.push_back({name, "D", name});
    rows.push_back({"a program folder's link file", "P", "Tarvello Help.lnk"});
    rows.push_back({"the desktop's link file", "K", "Tarvello.lnk"});
    int n = 0;
    for (const Row& row : rows) {
        CHECK_CASE(row.name.c_str());
        const std::string D = open_folder("Sym" + std::to_string(n)), P = join(g_programs, "Sym" + std::to_string(n));
        ++n;
        const std::string canary = join(C, std::to_string(n));
        write_file(canary, canary_bytes(row.name));
        std::string folder = row.folder == "D" ? D : row.folder == "P" ? P : g_desktop;
        make_dir(P);
        const std::string planted = join(folder, row.leaf);
        DeleteFileA(join(g_desktop, "Tarvello.lnk").c_str());  // an earlier row's, a plain file
        CHECK(unixshell::make_link(canary, planted));

        // The log's own name leads to the canary, which is no log.
        std::vector<msgbox::Shown> boxes = run_installation_only({D, P});
        if (CHECK(!boxes.empty()))
            CHECK_EQ(boxes.back().id, (UINT)IDS_NOT_INSTALLED);
        check_canary(canary, row.name, 1);
        CHECK(unixshell::is_symbolic_link(planted));
        unixshell::remove_link(planted);
        delete_key_tree(UNINSTALL_ENTRY_KEY);
        delete_key_tree(APP_PATHS_ENTRY_KEY);
    }
    CHECK_CASE("");
}

// The readme's compressed copy, swapped for a link to a canary while it is expanded, as a
// watcher could time it: the copy is deleted only through a checked handle, so the link stays
// and its canary is whole (under Wine, DeleteFileA on the link would delete the canary).
static std::string g_swappedCopy, g_swapCanary;
static LONG WINAPI copy_swapping_the_readme(INT hSource, INT hDest)
{
    // Only the readme's row has its copy.
    if (exists(g_swappedCopy))
        unixshell::swap_for_link(g_swappedCopy, g_swappedCopy + ".moved", g_swapCanary);
    return s_pfnSystemCopy(hSource, hDest);
}

static void test_compressed_copy_swapped()
{
    const std::string D = join(fresh_dir(S.c_str(), "Swapped"), "Tarvello");
    g_swappedCopy = join(D, "Readme.tx_");
    g_swapCanary = join(fresh_dir(S.c_str(), "SwapCanary"), "canary");
    write_file(g_swapCanary, canary_bytes("the swapped copy"));
    GetLz32Api()->pfnLZCopy = copy_swapping_the_readme;
    InstallationRun run = run_installation({D, join(g_programs, "Swapped"), TRUE, FALSE});
    GetLz32Api()->pfnLZCopy = s_pfnSystemCopy;
    CHECK(unixshell::is_symbolic_link(g_swappedCopy));
    check_canary(g_swapCanary, "the swapped copy", 1);
    unixshell::remove_link(g_swappedCopy);
    delete_key_tree(UNINSTALL_ENTRY_KEY);
    delete_key_tree(APP_PATHS_ENTRY_KEY);
}

// The program folder a link to a folder elsewhere: no link file is made there.
static void test_planted_program_folder()
{
    const std::string target = fresh_dir(S.c_str(), "ProgramFolderTarget");
    const std::string P = join(g_programs, "Planted");
    CHECK(unixshell::make_link(target, P));
    InstallationRun run = run_installation({join(fresh_dir(S.c_str(), "PlantedMenu"), "Tarvello"), P});
    if (CHECK(!run.boxes.empty()))
        CHECK_EQ(run.boxes.back().id, (UINT)IDS_NOT_INSTALLED);
    CHECK_EQ(list_dir(target), std::vector<std::string>{});
    unixshell::remove_link(P);
    delete_key_tree(UNINSTALL_ENTRY_KEY);
    delete_key_tree(APP_PATHS_ENTRY_KEY);
}

// What the handle says of a file that stands where the folder was looked at a moment before.
static BOOL WINAPI information_of_a_file(HANDLE h, LPBY_HANDLE_FILE_INFORMATION pInfo)
{
    BOOL bGot = GetFileInformationByHandle(h, pInfo);
    pInfo->dwFileAttributes &= ~FILE_ATTRIBUTE_DIRECTORY;
    return bGot;
}

// The installation folder itself a link, as Wine shows one and as Windows shows a junction, or
// no folder by the time it is held: nothing is written into it, and the run ends with message 2.
static void test_installation_folder_a_link()
{
    const std::string target = fresh_dir(S.c_str(), "FolderTarget");
    const std::string linked = join(S, "LinkedFolder");
    CHECK(unixshell::make_link(target, linked));
    const std::string junction = fresh_dir(S.c_str(), "Junction");
    struct { const char* name; std::string D, inside; GetFileInformationByHandleProc pfnInformation; } cases[] = {
        {"a symbolic link", linked, target, GetFileInformationByHandle},
        {"a junction", junction, junction, information_of_a_junction},
        {"a file", junction, junction, information_of_a_file},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        g_pfnGetFileInformationByHandle = c.pfnInformation;
        InstallationRun run = run_installation({c.D, join(g_programs, "LinkedFolder")});
        g_pfnGetFileInformationByHandle = GetFileInformationByHandle;
        CHECK_EQ(run.boxes.size(), 1u);
        if (!run.boxes.empty())
            CHECK_EQ(run.boxes.back().id, (UINT)IDS_NOT_INSTALLED);
        CHECK_EQ(list_dir(c.inside), std::vector<std::string>{});
        CHECK(!key_exists(UNINSTALL_ENTRY_KEY));
    }
    CHECK_CASE("");
    unixshell::remove_link(linked);
}

// Below a level that is a link (as Windows keeps "C:\Documents and Settings" and Wine the
// desktop): Setup names the folder by its final path, so that the uninstaller, started from the
// Start menu's shortcut, finds its log beside itself and removes the installation whole. Into a
// new folder and into one that existed, which keeps its rights when nobody else may write to it;
// and started through the linked level, as a user who goes there by the name they typed, the
// uninstaller takes its folder by its final path too.
static void test_below_a_linked_level()
{
    const std::string real = fresh_dir(S.c_str(), "RealLevel");
    const std::string linked = join(S, "LinkedLevel");
    CHECK(unixshell::make_link(real, linked));
    make_dir(join(real, "Existing"));
    CHECK(unixshell::set_mode(join(real, "Existing"), "755"));
    struct { const char* name; const char* folder; bool made; bool startedThroughLink; } cases[] = {
        {"a new folder", "Tarvello", true, false},
        {"a folder that existed", "Existing", false, false},
        {"a new folder, the uninstaller started through the link", "Tarvello", true, true},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        const std::string D = join(linked, c.folder), finalD = join(real, c.folder);
        const std::string P = join(g_programs, std::string("Linked") + c.folder);
        InstallationRun run = run_installation({D, P});
        CHECK_EQ(run.boxes.size(), 1u);
        if (!run.boxes.empty())
            CHECK_EQ(run.boxes.back().id, (UINT)IDS_INSTALLED);
        std::vector<LogRecord> expected = complete_run_records(finalD, P, g_desktop);
        if (!c.made)
            expected.erase(expected.begin());
        CHECK_EQ(run.records, expected);
        const std::string uninstaller = shelllink::read(join(P, "Tarvello Uninstall.lnk")).target;
        CHECK_EQ(lower(uninstaller), lower(join(finalD, "UnInst.exe")));
        CHECK_EQ(lower(string_value(UNINSTALL_ENTRY_KEY, UNINSTALL_STRING_VALUE)),
                 lower("\"" + join(finalD, "UnInst.exe") + "\""));
        if (!c.made)
            CHECK_EQ(unixshell::mode_of(finalD), "755");

        const std::string started = c.startedThroughLink ? join(D, "UnInst.exe") : uninstaller;
        run_uninstaller(g_exe, started, {IDYES}, {confirm_box(g_exe), message_box(g_exe, IDS_REMOVED)});
        for (const LogRecord& r : run.records) {
            CHECK_CASE(r.text.c_str());
            CHECK(r.kind == LOG_REGKEY ? !key_exists(r.text) : !exists(r.text));
        }
        check_finishing_copy(g_tmp);
    }
    CHECK_EQ(list_dir(real), std::vector<std::string>{"Existing"});
    unixshell::remove_link(linked);
}

// A reinstall into Setup's own folder changes none of its rights.
static void test_reinstall_keeps_rights()
{
    const std::string D = join(fresh_dir(S.c_str(), "Own"), "Tarvello"), P = join(g_programs, "Own");
    run_installation({D, P});
    const std::string mode = unixshell::mode_of(D);
    InstallationRun again = run_installation({D, P});
    if (CHECK(!again.boxes.empty()))
        CHECK_EQ(again.boxes.back().id, (UINT)IDS_INSTALLED);
    CHECK_EQ(unixshell::mode_of(D), mode);
    CHECK(!grants_everyone(D));
    run_uninstaller(g_exe, join(D, "UnInst.exe"), {IDYES}, {confirm_box(g_exe), message_box(g_exe, IDS_REMOVED)});
    check_finishing_copy(g_tmp);
}

int main(int argc, char** argv)
{
    S = check::scratch();
    if (argc < 2) {
        printf("usage: test_checked_setup <UnInst.exe>\n");
        return 2;
    }
    g_exe = windows_path(argv[1]);
    g_tmp = use_private_temp(S);
    shellfolders::Moved desktop("Desktop", S.c_str()), programs("Programs", S.c_str());
    g_desktop = desktop.path;
    g_programs = programs.path;
    delete_key_tree(UNINSTALL_ENTRY_KEY);
    delete_key_tree(APP_PATHS_ENTRY_KEY);

    s_pfnSystemCopy = GetLz32Api()->pfnLZCopy;
    test_planted_hard_links();
    test_compressed_copy_swapped();
    test_planted_symbolic_links();
    test_planted_program_folder();
    test_installation_folder_a_link();
    test_below_a_linked_level();
    test_reinstall_keeps_rights();
    return check_summary();
}

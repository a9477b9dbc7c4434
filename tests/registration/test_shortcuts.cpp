// The shortcut steps with Wine's shell link object: every shortcut read back through
// IShellLinkA, and the failures that the system produces for real.
#include "check.h"
#include "logged.h"
#include "testfs.h"
#include "SetupApp.h"
#include "SetupChoices.h"
#include "UninstallLogFormat.h"
#include "shellfolders.h"
#include "shelllink.h"
#include <algorithm>

using namespace testfs;
using shellfolders::set_desktop;

static std::string S;

enum Step { START_MENU, DESKTOP };

// Runs one step with its own log and returns its result; the records land in `records`.
static BOOL run_step(Step step, std::vector<LogRecord>& records)
{
    BOOL bResult = FALSE;
    records = logged([&] {
        bResult = step == START_MENU ? theApp.CreateStartMenuShortcuts() : theApp.CreateDesktopShortcut();
    });
    return bResult;
}

static LogRecord shortcut_record(const std::string& path) { return {LOG_SHORTCUT, 0, path}; }

// An installation directory holding the five installed files, so that each target exists.
static std::string make_install_dir(const char* name)
{
    std::string dir = fresh_dir(S.c_str(), name);
    for (const char* file : {"Tarvmain.exe", "Tarvmain.hlp", "Tarvmain.gid", "UnInst.exe", "Readme.txt"})
        write_file(join(dir, file), "x");
    return dir;
}

static void test_five_shortcuts()
{
    std::string dir = make_install_dir("Install");
    for (BOOL bHotkey : {TRUE, FALSE}) {
        CHECK_CASE(bHotkey ? "hot key chosen" : "hot key cleared");
        std::string folder = fresh_dir(S.c_str(), bHotkey ? "MenuHot" : "Menu");
        std::string desk = fresh_dir(S.c_str(), bHotkey ? "DeskHot" : "Desk");
        set_desktop(desk.c_str());
        g_strInstallDir = dir.c_str();
        g_strProgramFolder = folder.c_str();
        g_bAssignHotkey = bHotkey;

        std::vector<LogRecord> records, desktopRecords;
        CHECK(run_step(START_MENU, records));
        CHECK(run_step(DESKTOP, desktopRecords));
        records.insert(records.end(), desktopRecords.begin(), desktopRecords.end());

        WORD mainHotkey = bHotkey ? 0x0651 : 0;
        struct { std::string file, target, description; WORD hotkey; } expected[] = {
            {join(folder, "Tarvello.lnk"), join(dir, "Tarvmain.exe"), "Tarvello", mainHotkey},
            {join(folder, "Tarvello Help.lnk"), join(dir, "Tarvmain.hlp"), "Tarvello Help", 0},
            {join(folder, "Tarvello Uninstall.lnk"), join(dir, "UnInst.exe"), "Tarvello Uninstall", 0},
            {join(folder, "Tarvello Readme.lnk"), join(dir, "Readme.txt"), "Tarvello Readme", 0},
            {join(desk, "Tarvello.lnk"), join(dir, "Tarvmain.exe"), "Tarvello", 0},
        };
        std::vector<LogRecord> logged;
        for (auto& e : expected) {
            logged.push_back(shortcut_record(e.file));
            shelllink::Link l = shelllink::read(e.file);
            CHECK(l.loaded);
            CHECK_EQ(l.rawPath, e.target);
            CHECK_EQ(l.description, e.description);
            CHECK_EQ(l.hotkey, e.hotkey);
            CHECK(l.workingDir.empty());
        }
        CHECK_EQ(records, logged);
        // Tarvmain.gid gets no shortcut; nothing else lands in either folder.
        CHECK_EQ(list_dir(folder).size(), 4u);
        CHECK_EQ(list_dir(desk).size(), 1u);
    }
}

// How many times COM is initialised on this thread; leaves it uninitialised.
static int com_depth_then_uninitialise()
{
    int depth = 0;
    while (CoInitialize(nullptr) == S_FALSE) {
        CoUninitialize();
        CoUninitialize();
        ++depth;
    }
    CoUninitialize();
    return depth;
}

static void test_com_already_initialised()
{
    std::string folder = fresh_dir(S.c_str(), "ComMenu");
    std::string desk = fresh_dir(S.c_str(), "ComDesk");
    set_desktop(desk.c_str());
    g_strInstallDir = make_install_dir("ComInstall").c_str();
    g_strProgramFolder = folder.c_str();
    g_bAssignHotkey = TRUE;

    CHECK_HR(CoInitialize(nullptr), S_OK);
    std::vector<LogRecord> records;
    CHECK(!run_step(START_MENU, records));
    CHECK(records.empty());
    CHECK(!run_step(DESKTOP, records));
    CHECK(records.empty());
    CHECK(list_dir(folder).empty());
    CHECK(list_dir(desk).empty());
    // Ours, then one S_FALSE left standing for each of the four Start-menu rows with a
    // shortcut (the row without one never touches COM) and one for the desktop.
    CHECK_EQ(com_depth_then_uninitialise(), 1 + 4 + 1);
}

static void test_saves_that_fail()
{
    std::string dir = make_install_dir("SaveInstall");
    g_strInstallDir = dir.c_str();
    g_bAssignHotkey = TRUE;

    // 240 characters: "\Tarvello.lnk" (253) and "\Tarvello Help.lnk" (258) fit the 260 wide
    // characters with their terminator; "\Tarvello Readme.lnk" (260) and "\Tarvello
    // Uninstall.lnk" (263) do not, and must leave no file at all, cut or whole.
    std::string longFolder = join(S, "L");
    longFolder += std::string(240 - longFolder.size(), 'l');
    CHECK(make_dir(longFolder));

    struct { const char* name; std::string folder; std::vector<std::string> saved; } cases[] = {
        {"program folder does not exist", join(S, "NoSuchFolder"), {}},
        {"paths too long for the wide buffer", longFolder, {"Tarvello.lnk", "Tarvello Help.lnk"}},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        g_strProgramFolder = c.folder.c_str();
        std::vector<LogRecord> records, logged;
        CHECK(run_step(START_MENU, records));
        for (auto& name : c.saved)
            logged.push_back(shortcut_record(join(c.folder, name)));
        CHECK_EQ(records, logged);
        std::vector<std::string> names = list_dir(c.folder);
        std::sort(names.begin(), names.end());
        std::sort(c.saved.begin(), c.saved.end());
        CHECK_EQ(names, c.saved);
    }
    CHECK(!exists(join(S, "NoSuchFolder")));
}

// Without a "Desktop" value, and without the whole Shell Folders key, the shortcut goes to
// C:\WINDOWS\Desktop (made here for the test), never to the root of the current drive. It is
// logged in canonical form: Wine's GetLongPathNameA gives each existing level its case on
// disk, "windows". (Windows documents that a level without another long name is copied as
// given, so there the record keeps "WINDOWS"; the uninstaller compares without case.)
static void test_desktop_fallback()
{
    const std::string fallback = "C:\\WINDOWS\\Desktop";
    const std::string file = join("C:\\windows\\Desktop", "Tarvello.lnk");
    char rootFile[MAX_PATH];
    GetFullPathNameA("\\Tarvello.lnk", MAX_PATH, rootFile, nullptr);
    const bool rootHadFile = exists(rootFile);
    bool madeFallback = make_dir(fallback);
    g_strInstallDir = make_install_dir("FallbackInstall").c_str();

    for (bool wholeKey : {false, true}) {
        CHECK_CASE(wholeKey ? "no Shell Folders key" : "no Desktop value");
        shellfolders::KeyBackup backup;
        if (wholeKey)
            CHECK(backup.remove());
        else
            set_desktop(nullptr);

        std::vector<LogRecord> records;
        CHECK(run_step(DESKTOP, records));
        if (wholeKey)
            backup.restore();
        CHECK_EQ(records, (std::vector<LogRecord>{shortcut_record(file)}));
        CHECK_EQ(shelllink::read(file).description, "Tarvello");
        CHECK(rootHadFile || !exists(rootFile));
        DeleteFileA(file.c_str());
        if (!rootHadFile)
            DeleteFileA(rootFile);
    }
    if (madeFallback)
        RemoveDirectoryA(fallback.c_str());
}

// The desktop folder read is turned into its canonical path, the one the log holds and the
// uninstaller compares; a folder that has none gets no shortcut, as a save that failed.
static void test_desktop_canonical()
{
    g_strInstallDir = make_install_dir("CanonInstall").c_str();
    std::string desk = fresh_dir(S.c_str(), "CanonDesk");
    // A trailing "\\" keeps the blank that the system drops from a last level.
    std::string blank = join(S, "Blank ");
    CHECK(make_dir(blank + "\\"));
    CHECK(make_dir(join(blank, "Desk")));

    struct { const char* name; std::string value; std::string folder; } cases[] = {
        {"through \"..\", \"/\" and a trailing dot", join(S, "Up/..\\CanonDesk."), desk},
        {"a level ending in a blank", join(blank, "Desk"), ""},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        set_desktop(c.value.c_str());
        std::vector<LogRecord> records;
        CHECK(run_step(DESKTOP, records));
        if (c.folder.empty()) {
            CHECK(records.empty());
        } else {
            CHECK_EQ(records, (std::vector<LogRecord>{shortcut_record(join(c.folder, "Tarvello.lnk"))}));
            CHECK_EQ(list_dir(c.folder).size(), 1u);
        }
        CHECK(list_dir(join(blank, "Desk")).empty());
    }
}

int main()
{
    S = check::scratch();
    shellfolders::Saved saved;
    test_five_shortcuts();
    test_com_already_initialised();
    test_saves_that_fail();
    test_desktop_fallback();
    test_desktop_canonical();
    return check_summary();
}

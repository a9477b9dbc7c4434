// Installations into long folders, up to the longest the wizard accepts, then the product's
// uninstaller started from its Start-menu shortcut: everything installs, and nothing remains.
// Argument: the built UnInst.exe, for its texts.
#include "uninst_common.h"
#include "msgbox_recorder.h"
#include "SetupApp.h"
#include "SetupChoices.h"
#include "resource.h"
#include "shellfolders.h"

using namespace testfs;
using namespace uninst;

// Runs the installation inside this process, with the wizard's choices set directly in globals,
// then the uninstaller that the installation left behind. The log is read between the two and its
// records stay in memory, so the same list first shows that every item exists and afterwards that
// none does. main prepares the private temp folder, the desktop and the registry that the test
// relies on.
static std::string S, g_exe, g_tmp;

// Kind 3 is a registry key; the text of any other kind is a path on disk.
static bool item_exists(const LogRecord& r) { return r.kind == 3 ? key_exists(r.text) : exists(r.text); }

// 246 characters is the longest: "\Tarvmain.exe" after it ends below MAX_PATH. The desktop
// shortcut is among the records.
static void test_install_and_uninstall()
{
    // The limit in numbers: 246 + 13 for "\Tarvmain.exe" is 259, which leaves one of MAX_PATH's
    // 260 for the NUL.
    for (size_t n : {180, 246}) {
        std::string name = std::to_string(n) + " characters";
        CHECK_CASE(name.c_str());
        std::string base = fresh_dir(S.c_str(), "Len" + std::to_string(n));
        std::string D = path_of_length(base, n), P = join(base, "Menu");
        g_strInstallDir = D.c_str();
        g_strProgramFolder = P.c_str();
        g_bAssignHotkey = TRUE;
        g_bDesktopIcon = TRUE;
        msgbox::start();
        theApp.RunInstallation();
        CHECK(msgbox::shown().size() == 1 && msgbox::shown()[0].id == IDS_INSTALLED);

        std::string bytes;
        std::vector<LogRecord> records;
        CHECK(read_file(join(D, "UnInst.dat"), bytes) && parse_log(bytes, records));
        // One installation folder, five files, two registry keys, the program folder, four
        // Start-menu shortcuts and the desktop one.
        CHECK_EQ(records.size(), 14u);
        for (const LogRecord& r : records)
            CHECK(item_exists(r));
        std::string uninstaller = shelllink::read(join(P, "Tarvello Uninstall.lnk")).target;
        CHECK(lower(uninstaller) == lower(join(D, "UnInst.exe")));

        boxdriver::Run run = boxdriver::run(uninstaller, {IDYES});
        CHECK(run.ended);
        CHECK(run.boxes.size() == 2 && run.boxes[1].text == text_of(g_exe, IDS_REMOVED));
        if (run.boxes.size() == 2 && run.boxes[1].text != text_of(g_exe, IDS_REMOVED))
            printf("the uninstaller's last box:\n%s\n", run.boxes[1].text.c_str());
        for (const LogRecord& r : records)
            CHECK(!item_exists(r));
        CHECK(list_dir(base).empty());
        check_finishing_copy(g_tmp);
    }
    CHECK_CASE("");
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        printf("usage: registration_long_folders <UnInst.exe>\n");
        return 2;
    }
    S = check::scratch();
    g_exe = argv[1];
    std::replace(g_exe.begin(), g_exe.end(), '/', '\\');
    g_tmp = use_private_temp(S);

    // Must come before set_desktop: its constructor remembers the user's value, which its
    // destructor puts back when main returns.
    shellfolders::Saved savedDesktop;
    const std::string K = fresh_dir(S.c_str(), "Desktop");
    shellfolders::set_desktop(K.c_str());
    delete_key_tree(UNINSTALL_KEY);
    delete_key_tree(APP_PATHS_KEY);
    test_install_and_uninstall();
    return check_summary();
}

// An installation that stopped at a damaged payload file (the readme, installed last, after
// the uninstaller), then the uninstaller on the log it left: everything recorded goes, and
// the compressed copy that the installation left with it.
#include "uninst_common.h"
#include "msgbox_recorder.h"
#include "SetupApp.h"
#include "SetupChoices.h"
#include "resource.h"

using namespace testfs;
using namespace uninst;

int main(int argc, char** argv)
{
    std::string S = check::scratch();
    if (argc < 2) {
        printf("usage: test_halfway <UnInst.exe>\n");
        return 2;
    }
    std::string exe = argv[1];
    std::replace(exe.begin(), exe.end(), '/', '\\');
    std::string tmp = use_private_temp(S);
    delete_key_tree(UNINSTALL_KEY);
    delete_key_tree(APP_PATHS_KEY);

    const std::string D = join(S, "Tarvello");
    g_strInstallDir = D.c_str();
    g_strProgramFolder = join(S, "Menu").c_str();
    g_bDesktopIcon = FALSE;
    msgbox::start();
    theApp.RunInstallation();
    CHECK_EQ(msgbox::shown().size(), 2u);
    if (!msgbox::shown().empty())
        CHECK_EQ(msgbox::shown().front().id, (UINT)IDS_BAD_RESOURCES);

    std::string bytes;
    std::vector<LogRecord> records;
    CHECK(read_file(join(D, PRODUCT_LOG_FILE), bytes) && parse_log(bytes, records));
    const std::vector<LogRecord> expected = {
        {LOG_DIRECTORY, LOG_ROOT_NONE, D},
        {LOG_FILE, LOG_ROOT_NONE, join(D, "Tarvmain.exe")},
        {LOG_FILE, LOG_ROOT_NONE, join(D, "Tarvmain.hlp")},
        {LOG_FILE, LOG_ROOT_NONE, join(D, "Tarvmain.gid")},
        {LOG_FILE, LOG_ROOT_NONE, join(D, "UnInst.exe")},
    };
    CHECK_EQ(records, expected);

    // The compressed copy of the damaged file was never recorded, but it is the installation's
    // own leftover: it goes, and with it the installation directory.
    run_uninstaller(exe, join(D, "UnInst.exe"), {IDYES}, {confirm_box(exe), message_box(exe, IDS_REMOVED)});
    CHECK(!exists(D));
    CHECK(!exists(join(S, "Menu")));
    CHECK(!key_exists(UNINSTALL_KEY) && !key_exists(APP_PATHS_KEY));
    check_finishing_copy(tmp);
    return check_summary();
}

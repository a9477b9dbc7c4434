// An installation that stopped at a damaged payload file (the readme, installed last, after
// the uninstaller), then the uninstaller on the log it left: everything recorded goes, and
// the compressed copy of the file it never recorded stays.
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
    CHECK(!msgbox::shown().empty() && msgbox::shown().front().id == IDS_BAD_RESOURCES);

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

    // The compressed copy of the damaged file was left beside it, but the log does not record
    // the file it was to become, and the same name could be anybody's: it stays, and with it
    // the installation directory. Everything recorded goes.
    run_uninstaller(exe, join(D, "UnInst.exe"), {IDYES}, {confirm_box(exe), leftovers_box(exe, {D})});
    CHECK(list_dir(D) == std::vector<std::string>{"Readme.tx_"});
    CHECK(!exists(join(S, "Menu")));
    CHECK(!key_exists(UNINSTALL_KEY) && !key_exists(APP_PATHS_KEY));
    check_finishing_copy(tmp);
    return check_summary();
}

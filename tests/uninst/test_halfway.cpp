// An installation that stopped at a damaged payload file (the readme, installed last, after
// the uninstaller), then the uninstaller on the log it left: everything recorded goes, and
// the compressed copy of the file it never recorded stays.
#include "uninst_common.h"
#include "installation_run.h"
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
    std::string exe = windows_path(argv[1]);
    TempFolders tmp = use_private_temp(S);
    delete_key_tree(UNINSTALL_ENTRY_KEY);
    delete_key_tree(APP_PATHS_ENTRY_KEY);

    const std::string D = join(S, "Tarvello");
    InstallationRun run = run_installation({D, join(S, "Menu"), TRUE, FALSE});
    CHECK_EQ(run.boxes.size(), 2u);
    if (!run.boxes.empty())
        CHECK_EQ(run.boxes.front().id, (UINT)IDS_BAD_RESOURCES);
    CHECK(run.haveLog);
    CHECK_EQ(run.records, pick(complete_run_records(D, join(S, "Menu"), ""), {1, 2, 3, 4, 5}));

    // The compressed copy of the damaged file was left beside it, but the log does not record
    // the file it was to become, and the same name could be anybody's: it stays, and with it
    // the installation directory. Everything recorded goes.
    run_uninstaller(exe, join(D, "UnInst.exe"), {IDYES}, {confirm_box(exe), leftovers_box(exe, {D})});
    CHECK_EQ(list_dir(D), std::vector<std::string>{"Readme.tx_"});
    CHECK(!exists(join(S, "Menu")));
    CHECK(!key_exists(UNINSTALL_ENTRY_KEY) && !key_exists(APP_PATHS_ENTRY_KEY));
    check_finishing_copy(tmp);
    return check_summary();
}

// One whole installation and the uninstall log it left, for the tests of the sequence and of
// the uninstaller.
#pragma once
#include "check.h"
#include "testfs.h"
#include "msgbox_recorder.h"
#include "SetupApp.h"
#include "SetupChoices.h"

struct InstallChoices
{
    std::string installDir, programFolder;
    BOOL bAssignHotkey = TRUE;
    BOOL bDesktopIcon = TRUE;
};

struct InstallationRun
{
    std::vector<msgbox::Shown> boxes;
    bool haveLog = false;  // the log is in the installation folder
    std::string bytes;
    std::vector<testfs::LogRecord> records;
};

// The whole installation on these choices, as Finish starts it: the boxes it showed (msgbox
// answers them) and the log it left. A log that does not parse fails at the caller's line.
inline InstallationRun run_installation_at(check::Site at, const InstallChoices& choices)
{
    g_strInstallDir = choices.installDir.c_str();
    g_strProgramFolder = choices.programFolder.c_str();
    g_bAssignHotkey = choices.bAssignHotkey;
    g_bDesktopIcon = choices.bDesktopIcon;
    msgbox::start();
    theApp.RunInstallation();
    InstallationRun run;
    run.boxes = msgbox::shown();
    run.haveLog = testfs::read_file(testfs::join(choices.installDir, PRODUCT_LOG_FILE), run.bytes);
    CHECK_AT(testfs::parse_log(run.bytes, run.records), at);
    return run;
}
#define run_installation(...) run_installation_at(HERE, __VA_ARGS__)

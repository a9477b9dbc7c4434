// One whole installation and the uninstall log it left, and the records that a complete run
// leaves, for the tests of the sequence and of the uninstaller.
#pragma once
#include "check.h"
#include "testfs.h"
#include "msgbox_recorder.h"
#include "SetupApp.h"
#include "SetupChoices.h"
#include "ProductNames.h"
#include "UninstallLogFormat.h"
#include <initializer_list>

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

// The whole installation on these choices, as Finish starts it; the boxes it showed (msgbox
// answers them).
inline std::vector<msgbox::Shown> run_installation_only(const InstallChoices& choices)
{
    g_strInstallDir = choices.installDir.c_str();
    g_strProgramFolder = choices.programFolder.c_str();
    g_bAssignHotkey = choices.bAssignHotkey;
    g_bDesktopIcon = choices.bDesktopIcon;
    msgbox::start();
    theApp.RunInstallation();
    return msgbox::shown();
}

// The whole installation, its boxes and the log it left. A log that does not parse fails at
// the caller's line.
inline InstallationRun run_installation_at(check::Site at, const InstallChoices& choices)
{
    InstallationRun run;
    run.boxes = run_installation_only(choices);
    run.haveLog = testfs::read_file(testfs::join(choices.installDir, PRODUCT_LOG_FILE), run.bytes);
    CHECK_AT(testfs::parse_log(run.bytes, run.records), at);
    return run;
}
#define run_installation(...) run_installation_at(HERE, __VA_ARGS__)

// The records of a complete run, numbered 1 to 14 as the uninstaller reads them; D the
// installation directory, P the program folder, K the desktop.
inline std::vector<testfs::LogRecord> complete_run_records(const std::string& D, const std::string& P,
                                                           const std::string& K)
{
    using testfs::join;
    return {
        {LOG_DIRECTORY, LOG_ROOT_NONE, D},
        {LOG_FILE, LOG_ROOT_NONE, join(D, "Tarvmain.exe")},
        {LOG_FILE, LOG_ROOT_NONE, join(D, "Tarvmain.hlp")},
        {LOG_FILE, LOG_ROOT_NONE, join(D, "Tarvmain.gid")},
        {LOG_FILE, LOG_ROOT_NONE, join(D, "UnInst.exe")},
        {LOG_FILE, LOG_ROOT_NONE, join(D, "Readme.txt")},
        {LOG_REGKEY, LOG_ROOT_HKLM, UNINSTALL_ENTRY_KEY},
        {LOG_REGKEY, LOG_ROOT_HKLM, APP_PATHS_ENTRY_KEY},
        {LOG_DIRECTORY, LOG_ROOT_NONE, P},
        {LOG_SHORTCUT, LOG_ROOT_NONE, join(P, "Tarvello.lnk")},
        {LOG_SHORTCUT, LOG_ROOT_NONE, join(P, "Tarvello Help.lnk")},
        {LOG_SHORTCUT, LOG_ROOT_NONE, join(P, "Tarvello Uninstall.lnk")},
        {LOG_SHORTCUT, LOG_ROOT_NONE, join(P, "Tarvello Readme.lnk")},
        {LOG_SHORTCUT, LOG_ROOT_NONE, join(K, "Tarvello.lnk")},
    };
}

// The records numbered in `numbers`, in that order.
inline std::vector<testfs::LogRecord> pick(const std::vector<testfs::LogRecord>& all,
                                           std::initializer_list<int> numbers)
{
    std::vector<testfs::LogRecord> picked;
    for (int n : numbers)
        picked.push_back(all[n - 1]);
    return picked;
}

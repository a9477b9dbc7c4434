// Runs installation steps with the uninstall log open and reads back what they recorded.
#pragma once
#include "check.h"
#include "testfs.h"
#include "msgbox_recorder.h"
#include "SetupApp.h"
#include "SetupChoices.h"

// Runs fn with a log kept in memory only, so that no log file joins the files fn makes;
// returns the records it wrote. A log that cannot be read back fails at the caller's line.
template <class F> std::vector<testfs::LogRecord> logged_at(check::Site at, F fn)
{
    theApp.OpenUninstallLog("");
    fn();
    theApp.CloseUninstallLog();
    CString bytes = theApp.GetUninstallLog().GetBytes();
    std::vector<testfs::LogRecord> records;
    CHECK_AT(testfs::parse_log(std::string(bytes, bytes.GetLength()), records), at);
    return records;
}
#define logged(...) logged_at(HERE, __VA_ARGS__)

struct Installed
{
    BOOL bResult;
    std::vector<testfs::LogRecord> records;
};

// The extraction stage into dir, its boxes recorded (msgbox::shown()) and its log read back.
inline Installed install_into_at(check::Site at, const std::string& dir)
{
    g_strInstallDir = dir.c_str();
    msgbox::start();
    Installed run;
    run.records = logged_at(at, [&] { run.bResult = theApp.InstallPayloadFiles(); });
    return run;
}
#define install_into(...) install_into_at(HERE, __VA_ARGS__)

// Runs installation steps with the uninstall log open and reads back what they recorded.
#pragma once
#include "check.h"
#include "testfs.h"
#include "msgbox_recorder.h"
#include "SetupApp.h"
#include "SetupChoices.h"

// Runs fn with a log kept in memory only, so that no log file joins the files fn makes;
// returns the records it wrote.
template <class F> std::vector<testfs::LogRecord> logged(F fn)
{
    theApp.OpenUninstallLog("");
    fn();
    theApp.CloseUninstallLog();
    std::vector<testfs::LogRecord> records;
    CHECK(testfs::parse_log(std::string(theApp.m_strLogRun, theApp.m_strLogRun.GetLength()), records));
    return records;
}

struct Installed
{
    BOOL bResult;
    std::vector<testfs::LogRecord> records;
};

// The extraction stage into dir, its boxes recorded (msgbox::shown()) and its log read back.
inline Installed install_into(const std::string& dir)
{
    g_strInstallDir = dir.c_str();
    msgbox::start();
    Installed run;
    run.records = logged([&] { run.bResult = theApp.InstallPayloadFiles(); });
    return run;
}

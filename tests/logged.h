// Runs installation steps with the uninstall log open and reads back what they recorded.
#pragma once
#include "check.h"
#include "testfs.h"
#include "msgbox_recorder.h"
#include "SetupApp.h"
#include "SetupChoices.h"

// Runs fn with the log open; returns the records it wrote, and removes the log.
template <class F> std::vector<testfs::LogRecord> logged(F fn)
{
    theApp.OpenUninstallLog();
    fn();
    theApp.CloseUninstallLog();
    std::string bytes;
    std::vector<testfs::LogRecord> records;
    CHECK(testfs::read_file(theApp.m_szLogTempPath, bytes));
    CHECK(testfs::parse_log(bytes, records));
    DeleteFileA(theApp.m_szLogTempPath);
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

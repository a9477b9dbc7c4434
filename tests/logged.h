// Runs installation steps with the uninstall log open and reads back what they recorded.
#pragma once
#include "check.h"
#include "testfs.h"
#include "SetupApp.h"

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

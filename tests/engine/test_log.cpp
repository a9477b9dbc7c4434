// The uninstall log, byte for byte, and a log that could not be opened.
#include "check.h"
#include "testfs.h"
#include "SetupApp.h"
#include "UninstallLog.h"

using namespace testfs;

static std::string S;

static void test_records_byte_for_byte()
{
    theApp.OpenUninstallLog();
    CHECK_NE(theApp.m_hLogFile, INVALID_HANDLE_VALUE);
    const char* name = strrchr(theApp.m_szLogTempPath, '\\');
    CHECK_EQ(std::string(name ? name + 1 : "").substr(0, 3), "~tv");

    // Nobody else may open the log while it is being written.
    HANDLE hOther = CreateFileA(theApp.m_szLogTempPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD dwError = GetLastError();
    CHECK_EQ(hOther, INVALID_HANDLE_VALUE);
    CHECK_EQ(dwError, (DWORD)ERROR_SHARING_VIOLATION);
    if (hOther != INVALID_HANDLE_VALUE)
        CloseHandle(hOther);

    theApp.WriteLogRecord(LOG_REGKEY, LOG_ROOT_HKLM, "SOFTWARE\\K");
    theApp.WriteLogRecord(LOG_FILE, LOG_ROOT_NONE, "C:\\a.txt");
    theApp.WriteLogRecord(LOG_DIRECTORY, LOG_ROOT_NONE, "");
    theApp.CloseUninstallLog();
    CHECK_EQ(theApp.m_hLogFile, INVALID_HANDLE_VALUE);

    static const unsigned char expected[] = {
        3, 0, 0, 0, 0x02, 0x00, 0x00, 0x80, 10, 0, 0, 0, 'S', 'O', 'F', 'T', 'W', 'A', 'R', 'E', '\\', 'K',
        2, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 'C', ':', '\\', 'a', '.', 't', 'x', 't',
        1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    std::string bytes;
    CHECK(read_file(theApp.m_szLogTempPath, bytes));
    CHECK_EQ(bytes.size(), (12u + 10) + (12u + 8) + 12u);
    CHECK_EQ(bytes, std::string((const char*)expected, sizeof expected));
    DeleteFileA(theApp.m_szLogTempPath);
}

static void test_without_log()
{
    struct { const char* name; std::string tempDir; } cases[] = {
        {"temporary folder path longer than the buffer", join(S, std::string(300, 't'))},
        {"temporary folder that does not exist", join(S, "missing")},
    };
    char szSaved[MAX_PATH];
    GetEnvironmentVariableA("TMP", szSaved, MAX_PATH);
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        theApp.m_szLogTempPath[0] = 0;
        SetEnvironmentVariableA("TMP", c.tempDir.c_str());
        SetEnvironmentVariableA("TEMP", c.tempDir.c_str());
        theApp.OpenUninstallLog();
        CHECK_EQ(theApp.m_hLogFile, INVALID_HANDLE_VALUE);
        CHECK_STR(theApp.m_szLogTempPath, "");
        // Records are dropped quietly.
        theApp.WriteLogRecord(LOG_FILE, LOG_ROOT_NONE, "C:\\dropped");
        theApp.CloseUninstallLog();
        CHECK(list_dir(S).empty());
    }
    SetEnvironmentVariableA("TMP", szSaved);
    SetEnvironmentVariableA("TEMP", szSaved);
}

int main()
{
    S = check::scratch();
    test_records_byte_for_byte();
    test_without_log();
    return check_summary();
}

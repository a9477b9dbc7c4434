// The uninstall log: written to a temporary file while the installation runs.
#include "SetupApp.h"
#include "Product.h"
#include "UninstallLog.h"

void CSetupApp::OpenUninstallLog()
{
    m_hLogFile = INVALID_HANDLE_VALUE;

    // A result of MAX_PATH or more is the size the path would need, not a path.
    char szTempDir[MAX_PATH];
    DWORD cch = GetTempPathA(MAX_PATH, szTempDir);
    if (cch == 0 || cch >= MAX_PATH)
        return;
    if (!GetTempFileNameA(szTempDir, g_szLogTempPrefix, 0, m_szLogTempPath))
        return;

    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    m_hLogFile = CreateFileA(m_szLogTempPath, GENERIC_WRITE, 0, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_ARCHIVE, nullptr);
}

static void LogWriteField(HANDLE hFile, const void* pv, DWORD cb)
{
    DWORD cbWritten;
    WriteFile(hFile, pv, cb, &cbWritten, nullptr);
}

void CSetupApp::WriteLogRecord(int nKind, DWORD dwRoot, CString strText)
{
    if (m_hLogFile == INVALID_HANDLE_VALUE)
        return;
    LogRecordHeader header;
    header.dwKind = (uint32_t)nKind;
    header.dwRoot = dwRoot;
    header.cbText = (uint32_t)strText.GetLength();
    LogWriteField(m_hLogFile, &header.dwKind, sizeof header.dwKind);
    LogWriteField(m_hLogFile, &header.dwRoot, sizeof header.dwRoot);
    LogWriteField(m_hLogFile, &header.cbText, sizeof header.cbText);
    LogWriteField(m_hLogFile, (const char*)strText, header.cbText);
}

void CSetupApp::CloseUninstallLog()
{
    if (m_hLogFile != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hLogFile);
        m_hLogFile = INVALID_HANDLE_VALUE;
    }
}

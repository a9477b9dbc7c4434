// The uninstall log: kept in memory while the installation folder does not exist, and in that
// folder from the moment it does, so that a run ended at any moment leaves a whole log of
// everything it made there. The file holds, at every moment:
//   this run's records, in the order they were made, then
//   the earlier installation's records that this run has not made again (the carried ones).
// A new record rewrites the file from the end of this run's part with one WriteFile: the record,
// then the carried records still missing. A carried record that the new one repeats is exactly
// as long (PathEqual holds only for texts of equal length), so the file only ever grows: it
// never ends in a torn record or in stale bytes.
#include "SetupApp.h"
#include "Product.h"
#include "UninstallLogFormat.h"
#include "LogCheckpoint.h"
#include "LogFile.h"
#include "CheckedLog.h"
#include "Paths.h"

LogCheckpointProc g_pfnLogCheckpoint = nullptr;

static void LogCheckpoint()
{
    if (g_pfnLogCheckpoint)
        g_pfnLogCheckpoint();
}

// One record's bytes, laid out as UninstallLogFormat.h describes (the header's fields are already
// little-endian on this processor).
static CString LogEncodeRecord(DWORD dwKind, DWORD dwRoot, const char* pszText)
{
    LogRecordHeader header;
    header.dwKind = dwKind;
    header.dwRoot = dwRoot;
    header.cbText = (uint32_t)lstrlenA(pszText);
    return CString((const char*)&header, sizeof header) + pszText;
}

static LogRecordHeader LogHeaderAt(const CString& strRecords, int nOffset)
{
    LogRecordHeader header;
    CopyMemory(&header, (const char*)strRecords + nOffset, sizeof header);
    return header;
}

// The offset of the record among strRecords that names the same item as dwKind and pszText,
// or -1; *pcbRecord is its size. Paths compare as the uninstaller compares them, keys by their
// key path, both without regard to case.
static int LogFindItem(const CString& strRecords, DWORD dwKind, const char* pszText, int* pcbRecord)
{
    for (int nOffset = 0; nOffset < strRecords.GetLength(); nOffset += *pcbRecord) {
        LogRecordHeader header = LogHeaderAt(strRecords, nOffset);
        *pcbRecord = (int)(LOG_TEXT_OFFSET + header.cbText);
        CString strText((const char*)strRecords + nOffset + LOG_TEXT_OFFSET, (int)header.cbText);
        if (header.dwKind == dwKind && PathEqual(strText, pszText))
            return nOffset;
    }
    return -1;
}

// strRecords without the record that names the same item, if any.
static CString LogWithoutItem(const CString& strRecords, DWORD dwKind, const char* pszText)
{
    int cbRecord = 0;
    int nOffset = LogFindItem(strRecords, dwKind, pszText, &cbRecord);
    if (nOffset < 0)
        return strRecords;
    const char* pch = strRecords;
    return CString(pch, nOffset) +
           CString(pch + nOffset + cbRecord, strRecords.GetLength() - nOffset - cbRecord);
}

// The records of the log at strPath, when the uninstaller's own checks accept it for an
// installation into strFolder: their canonical texts in their order, each item once. A log that
// is not accepted gives none. (This run has made nothing yet that such a log could name: the
// folder existed, or it has just been made and holds no log.)
static CString LogCarriedRecords(const CString& strFolder, const CString& strPath)
{
    char szFolder[PATH_CAPACITY];
    CLogFile log;
    CCheckedLog checked;
    if (!PathCanonicalize(szFolder, strFolder) || log.Load(strPath) != CLogFile::LOG_LOADED ||
        !checked.Check(log, szFolder))
        return CString();
    CString strCarried;
    for (int i = 0; i < checked.GetCount(); ++i) {
        DWORD dwKind = checked.GetKind(i);
        const char* pszText = checked.GetText(i);
        int cbRecord;
        if (LogFindItem(strCarried, dwKind, pszText, &cbRecord) >= 0)
            continue;
        DWORD dwRoot = dwKind == LOG_REGKEY ? LOG_ROOT_HKLM : LOG_ROOT_NONE;
        strCarried += LogEncodeRecord(dwKind, dwRoot, pszText);
    }
    return strCarried;
}

// One WriteFile at dwOffset: the offset travels with the call, so no second call can be cut off
// from it.
static void LogWriteAt(HANDLE hFile, DWORD dwOffset, const CString& strBytes)
{
    if (strBytes.IsEmpty())
        return;
    OVERLAPPED position = {};
    position.Offset = dwOffset;
    DWORD cbWritten;
    WriteFile(hFile, strBytes, (DWORD)strBytes.GetLength(), &cbWritten, &position);
}

// Makes the newly opened file hold strBytes with one write over its start: the file only grows
// or keeps its length, and is whole once the write is done. An earlier log that is carried
// forward is rewritten with its own bytes (the uninstaller accepts only canonical texts, which
// are what is carried). Only a longer file, which is not carried whole (refused, or holding a
// record twice or a text in another form), is emptied first.
static void LogStartFile(HANDLE hFile, const CString& strBytes)
{
    if (GetFileSize(hFile, nullptr) > (DWORD)strBytes.GetLength()) {
        SetFilePointer(hFile, 0, nullptr, FILE_BEGIN);
        SetEndOfFile(hFile);
    }
    LogWriteAt(hFile, 0, strBytes);
}

void CSetupApp::OpenUninstallLog(CString strFolder)
{
    m_hLogFile = INVALID_HANDLE_VALUE;
    m_strLogFolder = strFolder;
    m_strLogRun.Empty();
    m_strLogCarried.Empty();
}

void CSetupApp::PlaceUninstallLog()
{
    CString strFolder = m_strLogFolder;
    m_strLogFolder.Empty();
    // A folder that does not exist holds no earlier log and takes no new one: both the reading
    // and the opening below fail for it.
    if (strFolder.IsEmpty())
        return;
    CString strPath = strFolder + g_szPathSeparator + PRODUCT_LOG_FILE;
    m_strLogCarried = LogCarriedRecords(strFolder, strPath);
    // Not shared: nobody else may change the log while it is written.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    m_hLogFile = CreateFileA(strPath, GENERIC_READ | GENERIC_WRITE, 0, &sa, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (m_hLogFile != INVALID_HANDLE_VALUE)
        LogStartFile(m_hLogFile, m_strLogRun + m_strLogCarried);
}

void CSetupApp::WriteLogRecord(LogRecordKind nKind, DWORD dwRoot, CString strText)
{
    DWORD dwRunEnd = (DWORD)m_strLogRun.GetLength();
    CString strRecord = LogEncodeRecord(nKind, dwRoot, strText);
    m_strLogRun += strRecord;
    m_strLogCarried = LogWithoutItem(m_strLogCarried, nKind, strText);
    if (m_hLogFile != INVALID_HANDLE_VALUE)
        LogWriteAt(m_hLogFile, dwRunEnd, strRecord + m_strLogCarried);
    else if (nKind == LOG_DIRECTORY && !m_strLogFolder.IsEmpty() && PathEqual(strText, m_strLogFolder))
        PlaceUninstallLog();  // the log's folder has just been made
    LogCheckpoint();
}

void CSetupApp::FlushUninstallLog()
{
    if (m_hLogFile != INVALID_HANDLE_VALUE)
        FlushFileBuffers(m_hLogFile);
    LogCheckpoint();
}

void CSetupApp::CloseUninstallLog()
{
    if (m_hLogFile != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hLogFile);
        m_hLogFile = INVALID_HANDLE_VALUE;
    }
}

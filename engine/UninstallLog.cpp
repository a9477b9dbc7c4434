// The uninstall log's writer. A record reaches the file before its item is made, appended
// after the carried records (an item that a carried record names is in the file already). Once
// the item is made, one WriteFile puts it in its place at the end of this run's part: the record,
// then the carried records still missing, over bytes of the same total length. When the item
// cannot be made, the appended record is cut off the end again. A carried record is replaced
// only by a record of the same byte length (LogFindItem). So every write leaves a whole log, in
// which every item that exists is named: the file never ends in a torn record or in stale bytes.
#include "UninstallLog.h"
#include "Product.h"
#include "UninstallLogFormat.h"
#include "LogFile.h"
#include "CheckedLog.h"
#include "Paths.h"

// One record's bytes, laid out as UninstallLogFormat.h describes (the header's fields are already
// little-endian on this processor).
static CString LogEncodeRecord(DWORD dwKind, DWORD dwRoot, const char* pszText)
{
    LogRecordHeader header;
    header.dwKind = dwKind;
    header.dwRoot = dwRoot;
    header.cbText = (uint32_t)lstrlenA(pszText);
    CString strRecord((const char*)&header, sizeof header);
    strRecord += pszText;
    return strRecord;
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
        // The same length first: the file stays whole only because a replaced record keeps
        // its byte length, whatever PathEqual makes of texts that differ in length.
        if (header.dwKind == dwKind && header.cbText == (uint32_t)lstrlenA(pszText) && PathEqual(strText, pszText))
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

// The records of the log at pszPath, when the uninstaller's own checks accept it for an
// installation into strFolder: their canonical texts in their order, each item once. A log that
// is not accepted gives none. (This run has made nothing yet that such a log could name: the
// folder existed, or it has just been made and holds no log.)
static CString LogCarriedRecords(const CString& strFolder, const char* pszPath)
{
    char szFolder[PATH_CAPACITY];
    CLogFile log;
    CCheckedLog checked;
    if (!PathCanonicalize(szFolder, strFolder) || log.Load(pszPath) != CLogFile::LOG_LOADED ||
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

CUninstallLog::CUninstallLog() : m_bPlacingTried(FALSE), m_nPending(LOG_NONE_PENDING) {}

CUninstallLog::~CUninstallLog() { Close(); }

BOOL CUninstallLog::IsPlaced() const { return m_file.GetHandle() != INVALID_HANDLE_VALUE; }

CString CUninstallLog::GetBytes() const
{
    CString strBytes = m_strRun + m_strCarried;
    if (m_nPending == LOG_APPENDED)
        strBytes += m_strPending;
    return strBytes;
}

void CUninstallLog::Open(const CString& strFolder)
{
    Close();
    m_strFolder = strFolder;
    m_bPlacingTried = FALSE;
    m_strRun.Empty();
    m_strCarried.Empty();
    m_nPending = LOG_NONE_PENDING;
}

BOOL CUninstallLog::Place()
{
    if (m_bPlacingTried)
        return IsPlaced();
    m_bPlacingTried = TRUE;
    KeepPending();
    // A folder that does not exist holds no earlier log and takes no new one: both the reading
    // and the opening below fail for it.
    if (m_strFolder.IsEmpty())
        return FALSE;
    // Joined by the path helpers, not by the directory helpers, which write log records themselves.
    char szPath[PATH_CAPACITY];
    if (!PathJoin(szPath, m_strFolder, PRODUCT_LOG_FILE))
        return FALSE;
    m_strCarried = LogCarriedRecords(m_strFolder, szPath);
    // Through a checked handle: a name planted here that leads elsewhere is never written
    // through. Not shared: nobody else, another run in this folder included, may change the log
    // while it is written. No child process needs the handle, so none inherits it.
    if (m_file.OpenAlways(szPath, GENERIC_READ | GENERIC_WRITE, FILE_ATTRIBUTE_ARCHIVE) != CCheckedFile::FILE_READY) {
        m_strCarried.Empty();
        return FALSE;
    }
    StartFile();
    return TRUE;
}

void CUninstallLog::Write(LogRecordKind nKind, DWORD dwRoot, const CString& strText)
{
    KeepPending();
    m_strPending = LogEncodeRecord(nKind, dwRoot, strText);
    int cbRecord;
    if (LogFindItem(m_strCarried, nKind, strText, &cbRecord) >= 0) {
        m_nPending = LOG_NAMED_BY_CARRIED;
    } else {
        m_nPending = LOG_APPENDED;
        WriteAt((DWORD)(m_strRun.GetLength() + m_strCarried.GetLength()), m_strPending);
    }
}

void CUninstallLog::CutBack()
{
    if (m_nPending == LOG_APPENDED && IsPlaced())
        EndFileAt((DWORD)(m_strRun.GetLength() + m_strCarried.GetLength()));
    m_nPending = LOG_NONE_PENDING;
}

void CUninstallLog::Flush()
{
    KeepPending();
    if (IsPlaced())
        FlushFileBuffers(m_file.GetHandle());
}

void CUninstallLog::Close()
{
    KeepPending();
    m_file.Close();
}

// The pending record's item was made: the record moves to the end of this run's part, and the
// carried record that named the same item goes.
void CUninstallLog::KeepPending()
{
    if (m_nPending == LOG_NONE_PENDING)
        return;
    LogRecordHeader header = LogHeaderAt(m_strPending, 0);
    CString strText((const char*)m_strPending + LOG_TEXT_OFFSET, (int)header.cbText);
    DWORD dwRunEnd = (DWORD)m_strRun.GetLength();
    m_strRun += m_strPending;
    m_strCarried = LogWithoutItem(m_strCarried, header.dwKind, strText);
    // An appended record with nothing carried after it is in its place already.
    if (m_nPending == LOG_NAMED_BY_CARRIED || !m_strCarried.IsEmpty())
        WriteAt(dwRunEnd, m_strPending + m_strCarried);
    m_nPending = LOG_NONE_PENDING;
}

// Makes the newly opened file hold the log with one write over its start: the file only grows
// or keeps its length, and is whole once the write is done. An earlier log that is carried
// forward is rewritten with its own bytes (the uninstaller accepts only canonical texts, which
// are what is carried). Only a longer file, which is not carried whole (refused, or holding a
// record twice), is emptied first.
void CUninstallLog::StartFile()
{
    CString strBytes = GetBytes();
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_file.GetHandle(), &size) || size.QuadPart > strBytes.GetLength())
        EndFileAt(0);
    WriteAt(0, strBytes);
}

void CUninstallLog::EndFileAt(DWORD dwOffset)
{
    LARGE_INTEGER position;
    position.QuadPart = dwOffset;
    if (SetFilePointerEx(m_file.GetHandle(), position, nullptr, FILE_BEGIN))
        SetEndOfFile(m_file.GetHandle());
}

// One WriteFile at dwOffset, when the log has its file: the offset travels with the call, so
// no second call can be cut off from it.
void CUninstallLog::WriteAt(DWORD dwOffset, const CString& strBytes)
{
    if (!IsPlaced() || strBytes.IsEmpty())
        return;
    OVERLAPPED position = {};
    position.Offset = dwOffset;
    DWORD cbWritten;
    WriteFile(m_file.GetHandle(), strBytes, (DWORD)strBytes.GetLength(), &cbWritten, &position);
}

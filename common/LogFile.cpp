/*
 * Reads an uninstall log whole into one heap block and reaches its records through a table of
 * their offsets. Load goes in order: size check, read, then one walk over the bytes that tests
 * each record and notes where it begins. GetKind and GetText decode straight from that block
 * through the table without testing the index, so they need a Load that returned LOG_LOADED and an
 * index below GetCount.
 */
#include "LogFile.h"
#include "Paths.h"
#include <string.h>

// A real log holds a few dozen records; anything much larger is not one of ours.
static const DWORD LOG_MAX_FILE_SIZE = 1024 * 1024;

CLogFile::CLogFile() : m_pbData(nullptr), m_cbData(0), m_pdwRecordOffsets(nullptr), m_nCount(0) {}

CLogFile::~CLogFile()
{
    if (m_pbData)
        HeapFree(GetProcessHeap(), 0, m_pbData);
    if (m_pdwRecordOffsets)
        HeapFree(GetProcessHeap(), 0, m_pdwRecordOffsets);
}

CLogFile::LoadResult CLogFile::Load(const char* pszPath)
{
    HANDLE hFile = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return LOG_UNREADABLE;
    DWORD dwSizeHigh = 0;
    DWORD dwSize = GetFileSize(hFile, &dwSizeHigh);
    // INVALID_FILE_SIZE can also be the low half of a real size, so the last error decides.
    if (dwSize == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        CloseHandle(hFile);
        return LOG_UNREADABLE;
    }
    // Tested before the allocation; the cap also keeps the offset sums in IndexRecords far from
    // overflowing a DWORD.
    if (dwSizeHigh != 0 || dwSize > LOG_MAX_FILE_SIZE) {
        CloseHandle(hFile);
        return LOG_DAMAGED;
    }
    m_cbData = dwSize;
    BOOL bRead = ReadWholeFile(hFile);
    CloseHandle(hFile);
    if (!bRead)
        return LOG_UNREADABLE;
    return IndexRecords() ? LOG_LOADED : LOG_DAMAGED;
}

BOOL CLogFile::ReadWholeFile(HANDLE hFile)
{
    // An empty file still asks for one byte; it then loads as a log of no records.
    m_pbData = (BYTE*)HeapAlloc(GetProcessHeap(), 0, m_cbData ? m_cbData : 1);
    if (!m_pbData)
        return FALSE;
    DWORD cbDone = 0;
    while (cbDone < m_cbData) {
        DWORD cbRead = 0;
        // Zero bytes before the expected end means the file came up short; without this test the
        // loop would not finish.
        if (!ReadFile(hFile, m_pbData + cbDone, m_cbData - cbDone, &cbRead, nullptr) || cbRead == 0)
            return FALSE;
        cbDone += cbRead;
    }
    return TRUE;
}

DWORD CLogFile::ReadField(DWORD dwOffset) const
{
    const BYTE* pb = m_pbData + dwOffset;
    // Lowest byte first, one byte at a time, since texts of any length leave later records
    // unaligned: 2C 01 00 00 gives 300.
    return (DWORD)pb[0] | (DWORD)pb[1] << 8 | (DWORD)pb[2] << 16 | (DWORD)pb[3] << 24;
}

// Walks the records once, checking each; fills the offset table only for a sound file.
BOOL CLogFile::IndexRecords()
{
    m_pdwRecordOffsets = (DWORD*)HeapAlloc(GetProcessHeap(), 0, MAX_RECORDS * sizeof(DWORD));
    if (!m_pdwRecordOffsets)
        return FALSE;

    DWORD dwOffset = 0;
    int nCount = 0;
    while (dwOffset < m_cbData) {
        if (m_cbData - dwOffset < LOG_TEXT_OFFSET || nCount == MAX_RECORDS)
            return FALSE;
        DWORD dwKind = ReadField(dwOffset + LOG_KIND_OFFSET);
        DWORD dwRoot = ReadField(dwOffset + LOG_ROOT_OFFSET);
        DWORD cbText = ReadField(dwOffset + LOG_LENGTH_OFFSET);
        // The header is known to fit, so the subtraction cannot wrap, while adding a huge cbText
        // to the offset could.
        if (cbText > PATH_CAPACITY - 1 || cbText > m_cbData - dwOffset - LOG_TEXT_OFFSET)
            return FALSE;
        const char* pchText = (const char*)m_pbData + dwOffset + LOG_TEXT_OFFSET;
        // A zero inside the text would end the string before its stored length.
        if (memchr(pchText, 0, cbText) || PathCharCount(pchText, (int)cbText) > MAX_PATH - 1)
            return FALSE;
        char szText[PATH_CAPACITY];
        lstrcpynA(szText, pchText, (int)cbText + 1);
        if (!IsValidRecord(dwKind, dwRoot, szText))
            return FALSE;
        m_pdwRecordOffsets[nCount++] = dwOffset;
        dwOffset += LOG_TEXT_OFFSET + cbText;
    }
    m_nCount = nCount;
    return TRUE;
}

BOOL CLogFile::IsValidRecord(DWORD dwKind, DWORD dwRoot, const char* pszText)
{
    switch (dwKind) {
    case LOG_DIRECTORY:
    case LOG_FILE:
    case LOG_SHORTCUT:
        return dwRoot == 0 && PathIsAbsolute(pszText);
    case LOG_REGKEY:
        return dwRoot == LOG_ROOT_HKLM && IsValidKeyPath(pszText);
    default:
        return FALSE;
    }
}

// A key below the root: not empty, no leading or trailing backslash, and no empty
// component, so that it can never name the root itself or a key the installation did not.
BOOL CLogFile::IsValidKeyPath(const char* pszKey)
{
    if (!*pszKey || *pszKey == '\\')
        return FALSE;
    BOOL bAfterSeparator = FALSE;
    for (const char* p = pszKey; *p; p = CharNextA(p)) {
        BOOL bSeparator = *p == '\\';
        if (bSeparator && bAfterSeparator)
            return FALSE;
        // Still set after the loop when the key ends in a backslash.
        bAfterSeparator = bSeparator;
    }
    return !bAfterSeparator;
}

DWORD CLogFile::GetKind(int nIndex) const
{
    return ReadField(m_pdwRecordOffsets[nIndex] + LOG_KIND_OFFSET);
}

void CLogFile::GetText(int nIndex, char* pszText) const
{
    DWORD dwOffset = m_pdwRecordOffsets[nIndex];
    DWORD cbText = ReadField(dwOffset + LOG_LENGTH_OFFSET);
    lstrcpynA(pszText, (const char*)m_pbData + dwOffset + LOG_TEXT_OFFSET, (int)cbText + 1);
}

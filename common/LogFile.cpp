#include "LogFile.h"
#include "Paths.h"
#include <string.h>

// A real log holds a few dozen records; anything much larger is not one of ours.
static const DWORD LOG_MAX_FILE_SIZE = 1024 * 1024;

CLogFile::CLogFile()
    : m_pbData(nullptr), m_cbData(0), m_pdwRecordOffsets(nullptr), m_nCount(0), m_nRefusedRecord(-1),
      m_refusalRule(RULE_NONE)
{
}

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
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size)) {
        CloseHandle(hFile);
        return LOG_UNREADABLE;
    }
    if (size.QuadPart > LOG_MAX_FILE_SIZE) {
        CloseHandle(hFile);
        return Refuse(-1, RULE_FILE_TOO_LARGE);
    }
    m_cbData = size.LowPart;
    BOOL bRead = ReadWholeFile(hFile);
    CloseHandle(hFile);
    if (!bRead)
        return LOG_UNREADABLE;
    LogRule rule = IndexRecords();
    return rule == RULE_NONE ? LOG_LOADED : Refuse(rule == RULE_NO_MEMORY ? -1 : m_nCount, rule);
}

// No record of a damaged log may be used.
CLogFile::LoadResult CLogFile::Refuse(int nRecord, LogRule rule)
{
    m_nCount = 0;
    m_nRefusedRecord = nRecord;
    m_refusalRule = rule;
    return LOG_DAMAGED;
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

// Walks the records once, checking each; m_nCount counts the sound ones.
LogRule CLogFile::IndexRecords()
{
    m_pdwRecordOffsets = (DWORD*)HeapAlloc(GetProcessHeap(), 0, MAX_RECORDS * sizeof(DWORD));
    if (!m_pdwRecordOffsets)
        return RULE_NO_MEMORY;
    for (DWORD dwOffset = 0; dwOffset < m_cbData;) {
        if (m_nCount == MAX_RECORDS)
            return RULE_TOO_MANY_RECORDS;
        DWORD cbRecord = 0;
        LogRule rule = CheckRecordAt(dwOffset, &cbRecord);
        if (rule != RULE_NONE)
            return rule;
        m_pdwRecordOffsets[m_nCount++] = dwOffset;
        dwOffset += cbRecord;
    }
    return RULE_NONE;
}

// The record that starts at dwOffset, field by field in file order.
LogRule CLogFile::CheckRecordAt(DWORD dwOffset, DWORD* pcbRecord) const
{
    if (m_cbData - dwOffset < LOG_TEXT_OFFSET)
        return RULE_HEADER_CUT;
    DWORD dwKind = ReadField(dwOffset + LOG_KIND_OFFSET);
    DWORD dwRoot = ReadField(dwOffset + LOG_ROOT_OFFSET);
    DWORD cbText = ReadField(dwOffset + LOG_LENGTH_OFFSET);
    if (cbText > m_cbData - dwOffset - LOG_TEXT_OFFSET)
        return RULE_TEXT_CUT;
    const char* pchText = (const char*)m_pbData + dwOffset + LOG_TEXT_OFFSET;
    if (cbText > PATH_CAPACITY - 1 || PathCharCount(pchText, (int)cbText) > MAX_PATH - 1)
        return RULE_TEXT_TOO_LONG;
    // The copy stops at a NUL inside the text, which makes it shorter.
    char szText[PATH_CAPACITY];
    lstrcpynA(szText, pchText, (int)cbText + 1);
    if (lstrlenA(szText) != (int)cbText)
        return RULE_TEXT_NUL;
    *pcbRecord = LOG_TEXT_OFFSET + cbText;
    return CheckFields(dwKind, dwRoot, szText);
}

LogRule CLogFile::CheckFields(DWORD dwKind, DWORD dwRoot, const char* pszText)
{
    switch (dwKind) {
    case LOG_DIRECTORY:
    case LOG_FILE:
    case LOG_SHORTCUT:
        if (dwRoot != LOG_ROOT_NONE)
            return RULE_WRONG_ROOT;
        return PathIsAbsolute(pszText) ? RULE_NONE : RULE_NOT_ABSOLUTE;
    case LOG_REGKEY:
        if (dwRoot != LOG_ROOT_HKLM)
            return RULE_WRONG_ROOT;
        return IsValidKeyPath(pszText) ? RULE_NONE : RULE_KEY_FORM;
    default:
        return RULE_UNKNOWN_KIND;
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

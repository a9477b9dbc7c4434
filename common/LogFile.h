// CLogFile: the uninstall log (its format in UninstallLogFormat.h), read whole and checked before
// anything is removed.
#pragma once
#include <windows.h>
#include "UninstallLogFormat.h"
#include "LogRules.h"

class CLogFile
{
public:
    enum LoadResult
    {
        LOG_LOADED,      // every record passed the checks
        LOG_UNREADABLE,  // missing, or could not be opened or read
        LOG_DAMAGED,     // read, but some record or the file's end broke a rule of the format
    };

    CLogFile();
    ~CLogFile();

    LoadResult Load(const char* pszPath);

    // For a damaged log: the index of the record at fault (the one that the file ends in, for
    // a cut), or -1 for the file as a whole; and the rule of the format it broke.
    int GetRefusedRecord() const { return m_nRefusedRecord; }
    LogRule GetRefusalRule() const { return m_refusalRule; }

    // Records in the order the installation wrote them.
    int GetCount() const { return m_nCount; }
    DWORD GetKind(int nIndex) const;
    // The record's text with a terminator, into a PATH_CAPACITY buffer.
    void GetText(int nIndex, char* pszText) const;

    // A directory chain of one level per two characters, in two paths of under MAX_PATH
    // characters, and the dozen other records: no log of ours holds more.
    static const int MAX_RECORDS = 300;

private:
    BOOL ReadWholeFile(HANDLE hFile);
    LogRule IndexRecords();
    LogRule CheckRecordAt(DWORD dwOffset, DWORD* pcbRecord) const;
    static LogRule CheckFields(DWORD dwKind, DWORD dwRoot, const char* pszText);
    static BOOL IsValidKeyPath(const char* pszKey);
    LoadResult Refuse(int nRecord, LogRule rule);
    DWORD ReadField(DWORD dwOffset) const;

    BYTE* m_pbData;
    DWORD m_cbData;
    DWORD* m_pdwRecordOffsets;
    int m_nCount;
    int m_nRefusedRecord;
    LogRule m_refusalRule;
};

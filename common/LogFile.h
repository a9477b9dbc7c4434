// CLogFile: the uninstall log (its format in UninstallLogFormat.h), read whole and checked before
// anything is removed.
#pragma once
#include <windows.h>
#include "UninstallLogFormat.h"

class CLogFile
{
public:
    enum LoadResult
    {
        LOG_LOADED,      // every record passed the checks
        LOG_UNREADABLE,  // missing, or could not be opened or read
        LOG_DAMAGED,     // read, but some record or the file's end failed a check
    };

    CLogFile();
    ~CLogFile();

    LoadResult Load(const char* pszPath);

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
    BOOL IndexRecords();
    static BOOL IsValidRecord(DWORD dwKind, DWORD dwRoot, const char* pszText);
    static BOOL IsValidKeyPath(const char* pszKey);
    DWORD ReadField(DWORD dwOffset) const;

    BYTE* m_pbData;
    DWORD m_cbData;
    DWORD* m_pdwRecordOffsets;
    int m_nCount;
};

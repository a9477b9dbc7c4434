// CLogFile: the uninstall log UnInst.dat, read whole and checked before anything is removed.
// The file is a headerless sequence of records, each laid out as
//   0x00  kind    uint32 LE: 1 directory, 2 file, 3 registry key, 4 shortcut
//   0x04  root    uint32 LE: 0x80000002 (HKEY_LOCAL_MACHINE) for a key, 0 otherwise
//   0x08  length  uint32 LE: bytes of text, fewer than MAX_PATH characters
//   0x0C  text    ANSI path without terminator: absolute for kinds 1, 2 and 4, a key path
//                 below the root (no leading or trailing backslash) for kind 3
// and the file ends exactly where its last record ends.
#pragma once
#include <windows.h>

enum LogRecordKind
{
    LOG_DIRECTORY = 1,
    LOG_FILE = 2,
    LOG_REGKEY = 3,
    LOG_SHORTCUT = 4,
};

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

// CCheckedLog: the records of an uninstall log once each has been found to name something that
// an installation of the product makes, paths in their canonical form; what is removed is
// exactly what was checked.
//   file       one of the installed files, in the product's folder (the uninstaller's own)
//   key        one of the installation's two keys
//   shortcut   a file with one of the product's shortcut names
//   directory  the product's folder or a folder above it, or the folder of a recorded
//              shortcut or a folder above that; or a level of a recorded file's or
//              shortcut's path as recorded, which may go through ".."
#pragma once
#include <windows.h>
#include "LogFile.h"
#include "Paths.h"

class CCheckedLog
{
public:
    CCheckedLog();
    ~CCheckedLog();

    // FALSE when any record names something else, or the records do not fit: the log is then
    // refused whole.
    BOOL Check(const CLogFile& log, const char* pszProductFolder);

    int GetCount() const { return m_nCount; }
    DWORD GetKind(int nIndex) const { return m_pItems[nIndex].dwKind; }
    // The canonical path, or for a key its path below HKEY_LOCAL_MACHINE.
    const char* GetText(int nIndex) const { return m_pItems[nIndex].szText; }
    // The canonical folder that holds the product's files.
    const char* GetProductFolder() const { return m_szProductFolder; }

private:
    struct Item
    {
        DWORD dwKind;
        char szText[PATH_CAPACITY];
    };

    BOOL TakeRecord(const CLogFile& log, int nIndex);
    BOOL IsRemovableDirectory(const CLogFile& log, int nDirectory) const;

    Item* m_pItems;
    int m_nCount;
    char m_szProductFolder[PATH_CAPACITY];
};

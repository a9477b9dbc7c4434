// CCheckedLog: the records of an uninstall log once each has been found to name something that
// an installation of the product makes, where the setup program puts it. The setup program logs
// canonical paths (Paths.h), so every rule compares canonical paths, and a record whose text is
// not its own canonical form is refused; what is removed is exactly what was checked.
//   file       one of the installed files, in the product's folder (the uninstaller's own)
//   key        one of the installation's two keys
//   shortcut   a file with one of the product's shortcut names, directly in a Programs or a
//              Desktop folder, or anywhere below a Programs folder (ShellFolders.h)
//   directory  the product's folder or a folder above it, or a level strictly below a
//              Programs folder; never a root, one of the system's or the shell's folders,
//              nor a folder above one. Below a Programs folder that a user's own value puts
//              outside that user's profile, the record is taken, but the folder is kept
//              (ShellFolders.h): the setup program may have written it, and a user may have
//              aimed it at anything.
// A path on a server must lie on the share that holds the product's folder; that is checked on
// the text before anything looks the path up, so that no other server is reached.
#pragma once
#include <windows.h>
#include "LogFile.h"
#include "Paths.h"
#include "ShellFolders.h"

class CCheckedLog
{
public:
    CCheckedLog();
    ~CCheckedLog();

    // FALSE when any record names something else: the log is then refused whole, and
    // GetRefusedRecord and GetRefusalRule say which record, and why (LogRules.h).
    BOOL Check(const CLogFile& log, const char* pszProductFolder);

    int GetCount() const { return m_nCount; }
    DWORD GetKind(int nIndex) const { return m_pItems[nIndex].dwKind; }
    // The canonical path, or for a key its path below HKEY_LOCAL_MACHINE.
    const char* GetText(int nIndex) const { return m_pItems[nIndex].szText; }
    // A directory record that is taken but whose folder is not to be removed (above).
    BOOL IsKept(int nIndex) const { return m_pItems[nIndex].bKept; }
    // The canonical folder that holds the product's files.
    const char* GetProductFolder() const { return m_szProductFolder; }
    // The shell's folders as the check read them, for removing what it accepted.
    const CShellFolders& GetShellFolders() const { return m_shellFolders; }

    // The index of the first record refused, or -1 (none, or a rule of no record).
    int GetRefusedRecord() const { return m_nRefusedRecord; }
    LogRule GetRefusalRule() const { return m_refusalRule; }

private:
    struct Item
    {
        DWORD dwKind;
        BOOL bKept;
        char szText[PATH_CAPACITY];
    };

    BOOL Refuse(int nRecord, LogRule rule);
    LogRule TakeRecord(const CLogFile& log, int nIndex);
    LogRule TakePath(const char* pszText, Item& item) const;
    LogRule CheckPlace(Item& item) const;
    LogRule CheckDirectoryPlace(Item& item) const;

    Item* m_pItems;
    int m_nCount;
    char m_szProductFolder[PATH_CAPACITY];
    CShellFolders m_shellFolders;
    int m_nRefusedRecord;
    LogRule m_refusalRule;
};

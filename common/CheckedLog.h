// CCheckedLog: the records of an uninstall log once each has been found to name something that
// an installation of the product makes, where the setup program puts it. The setup program logs
// canonical paths (Paths.h), so every rule compares canonical paths, and a record whose text is
// not its own canonical form is refused; what is removed is exactly what was checked.
//   file       one of the installed files, in the product's folder (the uninstaller's own)
//   key        one of the installation's two keys
//   shortcut   a file with one of the product's shortcut names, directly in a Programs or a
//              Desktop folder, or anywhere below a Programs folder (ShellFolders.h)
//   directory  the product's folder or a folder above it, or a level strictly below a
//              Programs folder; never one of the shell's folders, nor a folder above one
// A path on a server must lie on the share that holds the product's folder; that is checked on
// the text before anything looks the path up, so that no other server is reached.
#pragma once
#include <windows.h>
#include "LogFile.h"
#include "Paths.h"

class CShellFolders;

// What refused a log: the rule that its first refused record broke, in the order Check applies
// them to a record.
enum LogRule
{
    RULE_NONE,               // accepted
    RULE_NO_MEMORY,          // no record: the check itself could not run
    RULE_SHELL_FOLDERS_UNREAD,  // no record: the shell's folders could not be read to the end
    RULE_DEVICE_FORM,        // "\\?\" or "\\.\"
    RULE_STREAM,             // a colon after the drive
    RULE_NOT_IN_FORM,        // an empty component, one that ends in a dot or a space, a "..", a
                             // "/", or a character that no file name may hold
    RULE_FOREIGN_SHARE,      // on a server share other than the product folder's
    RULE_NOT_CANONICAL,      // differs from its canonical form (a short name), or has none
    RULE_NOT_PRODUCT_KEY,    // a key other than the installation's two
    RULE_NOT_PRODUCT_FILE,   // not one of the installed files in the product's folder
    RULE_NOT_SHORTCUT_NAME,  // a shortcut without one of the product's shortcut names
    RULE_SHORTCUT_PLACE,     // a shortcut outside the Programs and Desktop folders
    RULE_SHELL_FOLDER,       // a directory that is one of the shell's folders or holds one
    RULE_DIRECTORY_PLACE,    // a directory neither at or above the product's folder nor below
                             // a Programs folder
};

class CCheckedLog
{
public:
    CCheckedLog();
    ~CCheckedLog();

    // FALSE when any record names something else: the log is then refused whole, and
    // GetRefusedRecord and GetRefusalRule say which record, and why.
    BOOL Check(const CLogFile& log, const char* pszProductFolder);

    int GetCount() const { return m_nCount; }
    DWORD GetKind(int nIndex) const { return m_pItems[nIndex].dwKind; }
    // The canonical path, or for a key its path below HKEY_LOCAL_MACHINE.
    const char* GetText(int nIndex) const { return m_pItems[nIndex].szText; }
    // The canonical folder that holds the product's files.
    const char* GetProductFolder() const { return m_szProductFolder; }

    // The index of the first record refused, or -1 (none, or a rule of no record).
    int GetRefusedRecord() const { return m_nRefusedRecord; }
    LogRule GetRefusalRule() const { return m_refusalRule; }

private:
    struct Item
    {
        DWORD dwKind;
        char szText[PATH_CAPACITY];
    };

    BOOL Refuse(int nRecord, LogRule rule);
    LogRule TakeRecord(const CLogFile& log, int nIndex, const CShellFolders& shellFolders);
    LogRule TakePath(const char* pszText, Item& item) const;
    LogRule CheckPlace(const Item& item, const CShellFolders& shellFolders) const;

    Item* m_pItems;
    int m_nCount;
    char m_szProductFolder[PATH_CAPACITY];
    int m_nRefusedRecord;
    LogRule m_refusalRule;
};

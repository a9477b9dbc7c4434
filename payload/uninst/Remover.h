// CRemover: undoes what a checked uninstall log records, and notes in a leftover list
// whatever stays. Every file and folder goes through a checked handle (CheckedItem.h).
#pragma once
#include <windows.h>
#include "CheckedLog.h"
#include "CheckedItem.h"
#include "LeftoverList.h"

class CRemover
{
public:
    explicit CRemover(CLeftoverList& leftovers);

    // Deletes the recorded shortcuts that still start one of the product's files, the recorded
    // files, the compressed copies that a failed installation leaves of them, the recorded
    // keys that still name this installation, and the log; then each recorded folder that is
    // empty by now, deepest first (a folder that holds anything stays). productFolder holds the
    // installation folder until its turn comes. Nothing that the log does not name is touched.
    void RemoveAll(const CCheckedLog& log, const char* pszLogPath, CCheckedItem& productFolder);

private:
    // A shell folder that the system may keep as a link (Wine keeps the desktop as a link to
    // the user's home): below it a shortcut's checked handle is to end in the link's target.
    struct LinkedFolder
    {
        char szPath[PATH_CAPACITY];
        WCHAR wszFinal[MAX_PATH];
    };
    static const int LINKED_FOLDER_COUNT = 4;

    void ReadShellFolders();
    CCheckedItem::OpenResult OpenShortcut(CCheckedItem& item, const char* pszPath) const;
    void RemoveFile(const char* pszPath);
    void RemoveShortcut(const char* pszPath, const char* pszProductFolder);
    void RemoveCompressedCopies(const CCheckedLog& log);
    void RemoveKey(const char* pszKey, const char* pszProductFolder);
    void RemoveDirectories(const CCheckedLog& log, CCheckedItem& productFolder);

    CLeftoverList& m_leftovers;
    LinkedFolder m_linkedFolders[LINKED_FOLDER_COUNT];
    int m_nLinkedFolders;
};

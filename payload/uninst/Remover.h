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
    // empty by now, deepest first (a folder that holds anything stays, and so does one the log
    // may name but not remove: CCheckedLog::IsKept). productFolder holds the
    // installation folder until its turn comes. Nothing that the log does not name is touched.
    void RemoveAll(const CCheckedLog& log, const char* pszLogPath, CCheckedItem& productFolder);

private:
    void RemoveFile(const char* pszPath);
    void RemoveShortcut(const char* pszPath, const CCheckedLog& log);
    void RemoveCompressedCopies(const CCheckedLog& log);
    void RemoveKey(const char* pszKey, const char* pszProductFolder);
    void RemoveDirectories(const CCheckedLog& log, CCheckedItem& productFolder);

    CLeftoverList& m_leftovers;
};

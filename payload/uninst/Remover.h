// CRemover: undoes what a checked uninstall log records, newest record first, and notes
// in a leftover list whatever stays.
#pragma once
#include <windows.h>
#include "CheckedLog.h"
#include "LeftoverList.h"

class CRemover
{
public:
    explicit CRemover(CLeftoverList& leftovers);

    // Deletes the recorded shortcuts that still start one of the product's files, the recorded
    // files and keys, and the compressed copies that a failed installation leaves; then the
    // log and the program beside it, which the installation directory still holds; then each
    // recorded directory that is empty by now. Nothing that the log does not name is touched.
    void RemoveAll(const CCheckedLog& log, const char* pszLogPath, const char* pszProgramPath);

private:
    void RemoveFile(const char* pszPath);
    void RemoveShortcut(const char* pszPath, const char* pszProductFolder);
    void RemoveCompressedCopies(const char* pszProductFolder);
    void RemoveKey(const char* pszKey);
    void RemoveEmptyDirectory(const char* pszPath);

    CLeftoverList& m_leftovers;
};

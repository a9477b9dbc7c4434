// CCheckedFile: a file that Setup writes in a folder users may have reached before it, opened
// only through a handle that has been checked (common/CheckedItem.h). Nothing is ever written,
// deleted or renamed by a name that has not been checked: under Wine, DeleteFileA and
// MoveFileExA on a symbolic link act on the link's target.
//
// The name that is to be written:
//   - missing: a new file is made there;
//   - a plain file with one name, at its own path: that file is used (emptied, or kept);
//   - one of several hard links: that name is deleted through its own handle, and a new file
//     takes it; the file its other names reach is not touched;
//   - a link, a junction or any reparse point, or a name whose final path is not its own: it is
//     left as it is, and nothing is written (FILE_ELSEWHERE).
#pragma once
#include "CheckedItem.h"

class CCheckedFile
{
public:
    enum Result
    {
        FILE_READY,      // held and writable through GetHandle()
        FILE_ELSEWHERE,  // the name leads elsewhere: never written through
        FILE_FAILED,     // in use, a folder, or not to be made
    };

    // pszPath is canonical and must be its own final path. The handle has dwAccess, is shared
    // with nobody and inherited by no child; a new file gets dwAttributes.
    // The file, emptied.
    Result Replace(const char* pszPath, DWORD dwAccess, DWORD dwAttributes);
    // The file with its bytes, when it is a plain file with one name; otherwise as Replace.
    Result OpenAlways(const char* pszPath, DWORD dwAccess, DWORD dwAttributes);

    HANDLE GetHandle() const { return m_item.GetHandle(); }
    // FALSE when closing the handle failed.
    BOOL Close() { return m_item.Close(); }

    // Deletes the file at pszPath through a checked handle; a name that leads elsewhere stays.
    // TRUE when it is gone.
    static BOOL Delete(const char* pszPath);

private:
    Result Open(const char* pszPath, DWORD dwAccess, DWORD dwAttributes, BOOL bKeepBytes);
    Result TakeName(const char* pszPath, DWORD dwAccess, DWORD dwAttributes);

    CCheckedItem m_item;
};

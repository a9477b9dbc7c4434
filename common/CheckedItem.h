// CCheckedItem: a file or folder opened as itself. A reparse point (a junction, a symbolic
// link) is opened rather than followed, and the handle is kept only while its final path is the
// path that was checked: whatever is renamed or linked into the checked place afterwards cannot
// redirect what the handle reads, writes or removes. The uninstaller removes through such
// handles; the setup program holds its installation folder and writes its files through them.
// No handle is inheritable.
#pragma once
#include <windows.h>

// The item's information as the handle gives it. Wine 8 follows a symbolic link even when told
// not to, and so never shows a reparse point as Windows shows a junction opened as itself;
// tests put one in its place here.
typedef BOOL(WINAPI* GetFileInformationByHandleProc)(HANDLE, LPBY_HANDLE_FILE_INFORMATION);
extern GetFileInformationByHandleProc g_pfnGetFileInformationByHandle;

class CCheckedItem
{
public:
    enum OpenResult
    {
        ITEM_OPENED,     // the checked item itself, now held
        ITEM_GONE,       // nothing of that path exists
        ITEM_ELSEWHERE,  // a reparse point, or a handle whose final path is another
        ITEM_IN_USE,     // there, but it could not be opened or made as asked
    };

    CCheckedItem();
    ~CCheckedItem();
    CCheckedItem(const CCheckedItem&) = delete;
    CCheckedItem& operator=(const CCheckedItem&) = delete;

    // pwszPath is a full path as the checks gave it, without the "\\?\" form; the handle must
    // end at pwszFinal, the same path unless a trusted folder on its way is a link.
    OpenResult Open(const WCHAR* pwszPath, const WCHAR* pwszFinal, DWORD dwAccess, DWORD dwShare);
    // A canonical path in the ANSI code page, which must be its own final path.
    OpenResult Open(const char* pszPath, DWORD dwAccess, DWORD dwShare);
    // A new file at pszPath, which must be its own final path: nothing may stand there yet, not
    // even a link that leads nowhere (ITEM_IN_USE then). A file that a link on the way made
    // elsewhere is deleted again (ITEM_ELSEWHERE).
    OpenResult Create(const char* pszPath, DWORD dwAccess, DWORD dwShare, DWORD dwAttributes);

    // attributes of the held item
    BOOL IsDirectory() const { return (m_info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // The names the held file has: more than one for a hard link.
    DWORD GetLinkCount() const { return m_info.nNumberOfLinks; }
    HANDLE GetHandle() const { return m_hItem; }

    // Marks the held item for deletion; it goes when the handle closes. A folder that is not
    // empty stays. Needs DELETE access.
    BOOL MarkForDeletion();
    // The held file's bytes: FALSE for one that does not fit cbCapacity.
    BOOL ReadAll(BYTE* pbData, DWORD cbCapacity, DWORD* pcbRead);
    // FALSE when closing the handle failed.
    BOOL Close();

    // The final path of hItem as "C:\..." or "\\server\share\...", long names, the links on its
    // way resolved, into cchOut characters. FALSE when it cannot be had or does not fit.
    static BOOL ReadFinalPath(HANDLE hItem, WCHAR* pwszOut, DWORD cchOut);
    // The same for the existing folder pwszFolder, followed through whatever link it is or lies
    // below: for a folder the system may keep as a link (Wine links the desktop to the home).
    static BOOL ReadFollowedFinalPath(const WCHAR* pwszFolder, WCHAR* pwszOut, DWORD cchOut);

private:
    OpenResult Check(HANDLE hItem, const WCHAR* pwszFinal, BOOL bMade);
    static BOOL MarkForDeletion(HANDLE hItem);
    static BOOL IsFinalPath(HANDLE hItem, const WCHAR* pwszPath);

    HANDLE m_hItem;
    BY_HANDLE_FILE_INFORMATION m_info;
};

#include "CheckedItem.h"
#include "AnsiText.h"

static const WCHAR s_wszLocalPrefix[] = L"\\\\?\\";
static const WCHAR s_wszServerPrefix[] = L"\\\\?\\UNC\\";
static const int LOCAL_PREFIX_LENGTH = 4;
static const int SERVER_PREFIX_LENGTH = 8;

// Room for a final path. A checked path holds fewer than MAX_PATH characters, so a final path
// longer than that with its "\\?\UNC\" prefix cannot be the same place.
static const DWORD FINAL_PATH_CAPACITY = MAX_PATH + 8;

static BOOL StartsWith(const WCHAR* pwsz, const WCHAR* pwszPrefix, int cchPrefix)
{
    return lstrlenW(pwsz) >= cchPrefix && CompareStringOrdinal(pwsz, cchPrefix, pwszPrefix, cchPrefix, TRUE) == CSTR_EQUAL;
}

GetFileInformationByHandleProc g_pfnGetFileInformationByHandle = GetFileInformationByHandle;

CCheckedItem::CCheckedItem() : m_hItem(INVALID_HANDLE_VALUE), m_info() {}

CCheckedItem::~CCheckedItem()
{
    Close();
}

BOOL CCheckedItem::Close()
{
    BOOL bClosed = m_hItem == INVALID_HANDLE_VALUE || CloseHandle(m_hItem);
    m_hItem = INVALID_HANDLE_VALUE;
    return bClosed;
}

// The final path comes as "\\?\C:\..." or "\\?\UNC\server\share\...".
BOOL CCheckedItem::ReadFinalPath(HANDLE hItem, WCHAR* pwszOut, DWORD cchOut)
{
    WCHAR wszFinal[FINAL_PATH_CAPACITY];
    DWORD cch = GetFinalPathNameByHandleW(hItem, wszFinal, FINAL_PATH_CAPACITY, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (cch == 0 || cch >= FINAL_PATH_CAPACITY)
        return FALSE;
    const WCHAR* pwszFinal = wszFinal;
    if (StartsWith(wszFinal, s_wszServerPrefix, SERVER_PREFIX_LENGTH)) {
        // The prefix's last two characters become the "\\" that leads the server's name.
        pwszFinal += SERVER_PREFIX_LENGTH - 2;
        wszFinal[SERVER_PREFIX_LENGTH - 2] = L'\\';
    } else if (StartsWith(wszFinal, s_wszLocalPrefix, LOCAL_PREFIX_LENGTH)) {
        pwszFinal += LOCAL_PREFIX_LENGTH;
    }
    DWORD cchPath = (DWORD)lstrlenW(pwszFinal);
    if (cchPath >= cchOut)
        return FALSE;
    CopyMemory(pwszOut, pwszFinal, (cchPath + 1) * sizeof(WCHAR));
    return TRUE;
}

BOOL CCheckedItem::ReadFollowedFinalPath(const WCHAR* pwszFolder, WCHAR* pwszOut, DWORD cchOut)
{
    HANDLE hFolder = CreateFileW(pwszFolder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hFolder == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL bRead = ReadFinalPath(hFolder, pwszOut, cchOut);
    CloseHandle(hFolder);
    return bRead;
}

// The checked path is the same place as the final path, case aside.
BOOL CCheckedItem::IsFinalPath(HANDLE hItem, const WCHAR* pwszPath)
{
    WCHAR wszFinal[FINAL_PATH_CAPACITY];
    return ReadFinalPath(hItem, wszFinal, FINAL_PATH_CAPACITY) &&
           CompareStringOrdinal(wszFinal, -1, pwszPath, -1, TRUE) == CSTR_EQUAL;
}

// Keeps hItem when it is the checked item itself, and closes it otherwise; a file that was made
// through this handle (bMade) goes again then, through the same handle, so that nothing stays
// where a link on the way led.
CCheckedItem::OpenResult CCheckedItem::Check(HANDLE hItem, const WCHAR* pwszFinal, BOOL bMade)
{
    // Opened as itself, a junction or a symbolic link on Windows has its own path as its final
    // path: only its attribute tells it apart.
    if (!g_pfnGetFileInformationByHandle(hItem, &m_info) || (m_info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !IsFinalPath(hItem, pwszFinal)) {
        if (bMade)
            MarkForDeletion(hItem);
        CloseHandle(hItem);
        return ITEM_ELSEWHERE;
    }
    m_hItem = hItem;
    return ITEM_OPENED;
}

CCheckedItem::OpenResult CCheckedItem::Open(const WCHAR* pwszPath, const WCHAR* pwszFinal, DWORD dwAccess, DWORD dwShare)
{
    Close();
    HANDLE hItem = CreateFileW(pwszPath, dwAccess | FILE_READ_ATTRIBUTES, dwShare, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hItem == INVALID_HANDLE_VALUE) {
        DWORD dwError = GetLastError();
        return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND ? ITEM_GONE : ITEM_IN_USE;
    }
    return Check(hItem, pwszFinal, FALSE);
}

CCheckedItem::OpenResult CCheckedItem::Create(const char* pszPath, DWORD dwAccess, DWORD dwShare, DWORD dwAttributes)
{
    Close();
    WCHAR wszPath[MAX_PATH];
    if (!AnsiToWide(pszPath, wszPath, MAX_PATH))
        return ITEM_ELSEWHERE;
    // CREATE_NEW makes nothing where any name stands, a link that leads nowhere included.
    HANDLE hItem = CreateFileW(wszPath, dwAccess | DELETE | FILE_READ_ATTRIBUTES, dwShare, nullptr, CREATE_NEW,
                               dwAttributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (hItem == INVALID_HANDLE_VALUE)
        return ITEM_IN_USE;
    return Check(hItem, wszPath, TRUE);
}

CCheckedItem::OpenResult CCheckedItem::Open(const char* pszPath, DWORD dwAccess, DWORD dwShare)
{
    WCHAR wszPath[MAX_PATH];
    if (!AnsiToWide(pszPath, wszPath, MAX_PATH)) {
        Close();
        return ITEM_ELSEWHERE;
    }
    return Open(wszPath, wszPath, dwAccess, dwShare);
}

BOOL CCheckedItem::MarkForDeletion(HANDLE hItem)
{
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(hItem, FileDispositionInfo, &disposition, sizeof disposition);
}

BOOL CCheckedItem::MarkForDeletion()
{
    return MarkForDeletion(m_hItem);
}

BOOL CCheckedItem::ReadAll(BYTE* pbData, DWORD cbCapacity, DWORD* pcbRead)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hItem, &size) || size.QuadPart > (LONGLONG)cbCapacity)
        return FALSE;
    LARGE_INTEGER start = {};
    DWORD cbRead = 0;
    if (!SetFilePointerEx(m_hItem, start, nullptr, FILE_BEGIN) ||
        !ReadFile(m_hItem, pbData, (DWORD)size.QuadPart, &cbRead, nullptr) || cbRead != (DWORD)size.QuadPart)
        return FALSE;
    *pcbRead = cbRead;
    return TRUE;
}

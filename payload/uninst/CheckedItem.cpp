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

CCheckedItem::CCheckedItem() : m_hItem(INVALID_HANDLE_VALUE) {}

CCheckedItem::~CCheckedItem()
{
    Close();
}

void CCheckedItem::Close()
{
    if (m_hItem != INVALID_HANDLE_VALUE)
        CloseHandle(m_hItem);
    m_hItem = INVALID_HANDLE_VALUE;
}

// The final path comes as "\\?\C:\..." or "\\?\UNC\server\share\...", long names, with the
// links on its way resolved; the checked path is the same place written as "C:\..." or
// "\\server\share\...". Case may differ.
BOOL CCheckedItem::IsFinalPath(HANDLE hItem, const WCHAR* pwszPath)
{
    WCHAR wszFinal[FINAL_PATH_CAPACITY];
    DWORD cch = GetFinalPathNameByHandleW(hItem, wszFinal, FINAL_PATH_CAPACITY, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (cch == 0 || cch >= FINAL_PATH_CAPACITY)
        return FALSE;
    const WCHAR* pwszFinal = wszFinal;
    const WCHAR* pwszChecked = pwszPath;
    if (StartsWith(wszFinal, s_wszServerPrefix, SERVER_PREFIX_LENGTH)) {
        if (pwszPath[0] != L'\\' || pwszPath[1] != L'\\')
            return FALSE;
        pwszFinal += SERVER_PREFIX_LENGTH;
        pwszChecked += 2;
    } else if (StartsWith(wszFinal, s_wszLocalPrefix, LOCAL_PREFIX_LENGTH)) {
        pwszFinal += LOCAL_PREFIX_LENGTH;
    }
    return CompareStringOrdinal(pwszFinal, -1, pwszChecked, -1, TRUE) == CSTR_EQUAL;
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
    BY_HANDLE_FILE_INFORMATION info;
    // Opened as itself, a junction or a symbolic link on Windows has its own path as its final
    // path: only its attribute tells it apart.
    if (!g_pfnGetFileInformationByHandle(hItem, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !IsFinalPath(hItem, pwszFinal)) {
        CloseHandle(hItem);
        return ITEM_ELSEWHERE;
    }
    m_hItem = hItem;
    return ITEM_OPENED;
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

BOOL CCheckedItem::MarkForDeletion()
{
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(m_hItem, FileDispositionInfo, &disposition, sizeof disposition);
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

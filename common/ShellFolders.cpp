#include "ShellFolders.h"
#include "AnsiText.h"
#include "CheckedItem.h"
#include <sddl.h>

static const char s_szProfileListKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
static const char s_szProfilePathValue[] = "ProfileImagePath";

// The system's folders that HKEY_LOCAL_MACHINE names: the Program Files folders, the program
// data, and the profiles that belong to no user. (The profiles' root holds every profile.)
static const struct
{
    const char* pszKey;
    const char* pszValue;
} s_rgSystemFolderValues[] = {
    {CURRENT_VERSION_KEY, PROGRAM_FILES_VALUE},
    {CURRENT_VERSION_KEY, "ProgramFilesDir (x86)"},
    {CURRENT_VERSION_KEY, "ProgramW6432Dir"},
    {s_szProfileListKey, "ProgramData"},
    {s_szProfileListKey, "Public"},
    {s_szProfileListKey, "Default"},
};

// A profile list entry is named by its user's SID, in its string form.
static const int SID_TEXT_CAPACITY = 256;

RegEnumValueAProc g_pfnRegEnumValueA = RegEnumValueA;

// The result of reading one value or subkey: ERROR_MORE_DATA (too long) and ERROR_INVALID_DATA
// (no text) pass that one over. Any other error ends the read, since it recurs at every index:
// a key deleted while it is open answers ERROR_KEY_DELETED for each, for 2^32 of them.
static BOOL ShellIsEntryPassedOver(LONG lResult)
{
    return lResult == ERROR_MORE_DATA || lResult == ERROR_INVALID_DATA;
}

CShellFolders::CShellFolders() : m_pFolders(nullptr), m_nCount(0), m_nCapacity(0)
{
    m_szProductFolder[0] = 0;
    m_szCurrentProfile[0] = 0;
}

CShellFolders::~CShellFolders()
{
    if (m_pFolders)
        HeapFree(GetProcessHeap(), 0, m_pFolders);
}

BOOL CShellFolders::Read(const char* pszProductFolder)
{
    m_nCount = 0;
    lstrcpynA(m_szProductFolder, pszProductFolder, PATH_CAPACITY);
    ReadCurrentProfile();
    if (!ReadKey(HKEY_CURRENT_USER, SHELL_PROGRAMS_VALUE, SHELL_DESKTOP_VALUE, TRUE) ||
        !AddDefault(ROLE_PROGRAMS, SHELL_DEFAULT_PROGRAMS_DIR) || !AddDefault(ROLE_DESKTOP, SHELL_DEFAULT_DESKTOP_DIR))
        return FALSE;
    int nUserFolders = m_nCount;
    return ReadKey(HKEY_LOCAL_MACHINE, SHELL_COMMON_PROGRAMS_VALUE, SHELL_COMMON_DESKTOP_VALUE, FALSE) &&
           ReadProfiles(nUserFolders) && ReadSystemFolders();
}

BOOL CShellFolders::IsShortcutFolder(const char* pszFolder) const
{
    if (IsInPrograms(pszFolder, FALSE))
        return TRUE;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pFolders[i].role == ROLE_DESKTOP && PathEqual(m_pFolders[i].szPath, pszFolder))
            return TRUE;
    }
    return FALSE;
}

BOOL CShellFolders::IsInPrograms(const char* pszPath, BOOL bTrustedOnly) const
{
    for (int i = 0; i < m_nCount; ++i) {
        const Folder& folder = m_pFolders[i];
        if (folder.role == ROLE_PROGRAMS && (folder.bTrusted || !bTrustedOnly) &&
            PathIsSameOrAncestor(folder.szPath, pszPath))
            return TRUE;
    }
    return FALSE;
}

BOOL CShellFolders::IsShellFolderOrAbove(const char* pszDir) const
{
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pFolders[i].role != ROLE_SYSTEM && PathIsSameOrAncestor(pszDir, m_pFolders[i].szPath))
            return TRUE;
    }
    return FALSE;
}

// "X:\" or "\\server\share": a canonical path with no folder above it.
static BOOL ShellIsRoot(const char* pszPath)
{
    if (pszPath[0] != '\\')
        return lstrlenA(pszPath) == 3;
    int nSeparators = 0;
    for (const char* p = pszPath + 2; *p; p = CharNextA(p))
        nSeparators += *p == '\\';
    return nSeparators <= 1;
}

BOOL CShellFolders::IsSystemFolderOrAbove(const char* pszDir) const
{
    if (ShellIsRoot(pszDir))
        return TRUE;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pFolders[i].role == ROLE_SYSTEM && PathIsSameOrAncestor(pszDir, m_pFolders[i].szPath))
            return TRUE;
    }
    return FALSE;
}

BOOL CShellFolders::GetFinalPath(const char* pszPath, WCHAR* pwszFinal, int cchFinal) const
{
    const char* pszBelow = pszPath;
    WCHAR wszFolderFinal[MAX_PATH] = L"";
    for (int i = 0; i < m_nCount && pszBelow == pszPath; ++i) {
        const Folder& folder = m_pFolders[i];
        WCHAR wszFolder[MAX_PATH];
        // The folder itself is followed: where it leads is what the system made it.
        if ((folder.role == ROLE_PROGRAMS || folder.role == ROLE_DESKTOP) && PathIsSameOrAncestor(folder.szPath, pszPath) &&
            AnsiToWide(folder.szPath, wszFolder, MAX_PATH) &&
            CCheckedItem::ReadFollowedFinalPath(wszFolder, wszFolderFinal, MAX_PATH))
            pszBelow = pszPath + lstrlenA(folder.szPath);
    }
    int cchFolder = lstrlenW(wszFolderFinal);
    if (cchFolder >= cchFinal)
        return FALSE;
    CopyMemory(pwszFinal, wszFolderFinal, (cchFolder + 1) * sizeof(WCHAR));
    return AnsiToWide(pszBelow, pwszFinal + cchFolder, cchFinal - cchFolder);
}

// Every value of the key, each a folder; the two named ones are its Programs and Desktop.
BOOL CShellFolders::ReadKey(HKEY hRoot, const char* pszProgramsValue, const char* pszDesktopValue, BOOL bUserValues)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, SHELL_FOLDERS_KEY, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return TRUE;
    BOOL bAdded = TRUE;
    for (DWORD dwIndex = 0; bAdded; ++dwIndex) {
        Role role;
        char szPath[PATH_CAPACITY];
        LONG lResult = ReadValue(hKey, dwIndex, &role, szPath, pszProgramsValue, pszDesktopValue);
        if (lResult == ERROR_NO_MORE_ITEMS)
            break;
        if (lResult == ERROR_SUCCESS)
            bAdded = Add(role, szPath, bUserValues);
        else if (!ShellIsEntryPassedOver(lResult))
            bAdded = FALSE;
    }
    RegCloseKey(hKey);
    return bAdded;
}

// ERROR_SUCCESS for a value that holds text, ERROR_NO_MORE_ITEMS past the last, or the error
// that ShellIsEntryPassedOver judges.
LONG CShellFolders::ReadValue(HKEY hKey, DWORD dwIndex, Role* pRole, char* pszPath, const char* pszProgramsValue,
                              const char* pszDesktopValue)
{
    char szName[MAX_PATH];
    DWORD cchName = sizeof szName;
    DWORD dwType;
    DWORD cbData = PATH_CAPACITY - 1;
    LONG lResult = g_pfnRegEnumValueA(hKey, dwIndex, szName, &cchName, nullptr, &dwType, (BYTE*)pszPath, &cbData);
    if (lResult != ERROR_SUCCESS)
        return lResult;
    if (dwType != REG_SZ && dwType != REG_EXPAND_SZ)
        return ERROR_INVALID_DATA;
    pszPath[cbData] = 0;
    *pRole = PathEqual(szName, pszProgramsValue) ? ROLE_PROGRAMS
             : PathEqual(szName, pszDesktopValue) ? ROLE_DESKTOP
                                                   : ROLE_OTHER;
    return ERROR_SUCCESS;
}

// As the setup program reads its folder: without a value, its default.
BOOL CShellFolders::AddDefault(Role role, const char* pszPath)
{
    return Has(role) || Add(role, pszPath);
}

// The SID of the user that this process runs as, in its string form.
static BOOL ShellReadCurrentUserSid(char* pszSid)
{
    HANDLE hToken;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return FALSE;
    union {
        TOKEN_USER user;
        BYTE ab[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } token;
    DWORD cb = 0;
    BOOL bRead = GetTokenInformation(hToken, TokenUser, &token, sizeof token, &cb);
    CloseHandle(hToken);
    char* pszText = nullptr;
    if (!bRead || !ConvertSidToStringSidA(token.user.User.Sid, &pszText))
        return FALSE;
    lstrcpynA(pszSid, pszText, SID_TEXT_CAPACITY);
    LocalFree(pszText);
    return TRUE;
}

// A value's path with the system's own drive put in for "%SystemDrive%", as the system writes
// it into the profile list; the environment is left out, since the user sets it. FALSE for any
// other "%" (the system's own profiles, below "%SystemRoot%", lie inside the system folder
// anyway), or a path that does not fit.
static BOOL ShellExpandSystemPath(const char* pszValue, char* pszPath)
{
    static const char szDriveVariable[] = "%SystemDrive%";
    const int cchDriveVariable = sizeof szDriveVariable - 1;
    char szDrive[MAX_PATH];
    UINT cchRoot = GetSystemWindowsDirectoryA(szDrive, MAX_PATH);
    if (cchRoot < 3 || cchRoot >= MAX_PATH)
        return FALSE;
    szDrive[2] = 0;
    const char* pszRest = pszValue;
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, pszValue, cchDriveVariable, szDriveVariable,
                       cchDriveVariable) == CSTR_EQUAL)
        pszRest += cchDriveVariable;
    else
        szDrive[0] = 0;
    for (const char* p = pszRest; *p; p = CharNextA(p)) {
        if (*p == '%')
            return FALSE;
    }
    if (lstrlenA(szDrive) + lstrlenA(pszRest) >= PATH_CAPACITY)
        return FALSE;
    lstrcpyA(pszPath, szDrive);
    lstrcatA(pszPath, pszRest);
    return TRUE;
}

// The path that an HKEY_LOCAL_MACHINE value names, in the given view of the registry (32-bit
// Windows ignores the flags), expanded as the system expands it.
static BOOL ShellReadSystemPath(const char* pszKey, const char* pszValue, char* pszPath, REGSAM view = 0)
{
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszKey, 0, KEY_QUERY_VALUE | view, &hKey) != ERROR_SUCCESS)
        return FALSE;
    char szValue[PATH_CAPACITY];
    DWORD dwType;
    DWORD cbValue = sizeof szValue - 1;
    LONG lResult = RegQueryValueExA(hKey, pszValue, nullptr, &dwType, (BYTE*)szValue, &cbValue);
    RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ))
        return FALSE;
    szValue[cbValue] = 0;
    return ShellExpandSystemPath(szValue, pszPath);
}

// The profile folder of the list entry pszSid, canonical; FALSE for none, or one on another server.
BOOL CShellFolders::ReadProfile(const char* pszSid, char* pszProfile) const
{
    char szKey[sizeof s_szProfileListKey + SID_TEXT_CAPACITY];
    wsprintfA(szKey, "%s\\%s", s_szProfileListKey, pszSid);
    char szRaw[PATH_CAPACITY];
    return ShellReadSystemPath(szKey, s_szProfilePathValue, szRaw) && PathIsAbsolute(szRaw) && PathIsOnShareOf(szRaw, m_szProductFolder) &&
           PathCanonicalize(pszProfile, szRaw);
}

void CShellFolders::ReadCurrentProfile()
{
    char szSid[SID_TEXT_CAPACITY];
    if (!ShellReadCurrentUserSid(szSid) || !ReadProfile(szSid, m_szCurrentProfile))
        m_szCurrentProfile[0] = 0;
}

// Every profile folder of the list is the system's. For each profile but the current user's,
// the places that the first nUserFolders folders (the current user's) take relative to the
// current user's profile folder are shell folders too.
BOOL CShellFolders::ReadProfiles(int nUserFolders)
{
    HKEY hList;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, s_szProfileListKey, 0, KEY_READ, &hList) != ERROR_SUCCESS)
        return TRUE;
    BOOL bAdded = TRUE;
    for (DWORD dwIndex = 0; bAdded; ++dwIndex) {
        char szSid[SID_TEXT_CAPACITY];
        char szProfile[PATH_CAPACITY];
        DWORD cchSid = SID_TEXT_CAPACITY;
        LONG lResult = RegEnumKeyExA(hList, dwIndex, szSid, &cchSid, nullptr, nullptr, nullptr, nullptr);
        if (lResult == ERROR_NO_MORE_ITEMS)
            break;
        if (lResult == ERROR_SUCCESS && ReadProfile(szSid, szProfile))
            bAdded = Add(ROLE_SYSTEM, szProfile) && (PathEqual(szProfile, m_szCurrentProfile) || AddInProfile(szProfile, nUserFolders));
        else if (lResult != ERROR_SUCCESS && !ShellIsEntryPassedOver(lResult))
            bAdded = FALSE;
    }
    RegCloseKey(hList);
    return bAdded;
}

BOOL CShellFolders::AddInProfile(const char* pszProfile, int nUserFolders)
{
    int cchCurrentProfile = lstrlenA(m_szCurrentProfile);
    for (int i = 0; i < nUserFolders && cchCurrentProfile > 0; ++i) {
        // Copied first: adding may move the folders.
        Role role = m_pFolders[i].role;
        char szRelative[PATH_CAPACITY];
        lstrcpyA(szRelative, m_pFolders[i].szPath);
        if (!PathIsSameOrAncestor(m_szCurrentProfile, szRelative) || PathEqual(m_szCurrentProfile, szRelative))
            continue;
        char szPath[PATH_CAPACITY];
        if (lstrlenA(pszProfile) + lstrlenA(szRelative + cchCurrentProfile) >= PATH_CAPACITY)
            continue;
        lstrcpyA(szPath, pszProfile);
        lstrcatA(szPath, szRelative + cchCurrentProfile);
        if (!Add(role, szPath))
            return FALSE;
    }
    return TRUE;
}

// The system folders as the system gives them (the Windows folder holds them), and those that
// HKEY_LOCAL_MACHINE names. A user's value that is missing protects nothing less.
BOOL CShellFolders::ReadSystemFolders()
{
    char szPath[PATH_CAPACITY];
    UINT (WINAPI* const rgpfnFolders[])(LPSTR, UINT) = {GetSystemDirectoryA, GetSystemWow64DirectoryA};
    for (auto pfnFolder : rgpfnFolders) {
        UINT cch = pfnFolder(szPath, MAX_PATH);
        if (cch != 0 && cch < MAX_PATH && !Add(ROLE_SYSTEM, szPath))
            return FALSE;
    }
    // This program's own view names the folder that the setup program installs into by default;
    // the 64-bit one names the other Program Files folder, which Wine 8's 32-bit view does not
    // (it has no ProgramW6432Dir).
    static const REGSAM s_rgViews[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};
    for (REGSAM view : s_rgViews) {
        for (const auto& value : s_rgSystemFolderValues) {
            if (ShellReadSystemPath(value.pszKey, value.pszValue, szPath, view) && !Add(ROLE_SYSTEM, szPath))
                return FALSE;
        }
    }
    return TRUE;
}

// Canonical, or left out: a path that has no canonical form, or that lies on another server.
// A user's own value is trusted only inside the user's own profile folder.
BOOL CShellFolders::Add(Role role, const char* pszPath, BOOL bUserValue)
{
    char szCanonical[PATH_CAPACITY];
    if (!PathIsAbsolute(pszPath) || !PathIsOnShareOf(pszPath, m_szProductFolder) ||
        !PathCanonicalize(szCanonical, pszPath))
        return TRUE;
    if (m_nCount == m_nCapacity && !Grow())
        return FALSE;
    m_pFolders[m_nCount].role = role;
    m_pFolders[m_nCount].bTrusted = !bUserValue || (m_szCurrentProfile[0] &&
                                                    PathIsSameOrAncestor(m_szCurrentProfile, szCanonical) &&
                                                    !PathEqual(m_szCurrentProfile, szCanonical));
    lstrcpyA(m_pFolders[m_nCount].szPath, szCanonical);
    ++m_nCount;
    return TRUE;
}

BOOL CShellFolders::Has(Role role) const
{
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pFolders[i].role == role)
            return TRUE;
    }
    return FALSE;
}

BOOL CShellFolders::Grow()
{
    int nCapacity = m_nCapacity ? 2 * m_nCapacity : 32;
    SIZE_T cb = nCapacity * sizeof(Folder);
    Folder* pFolders = (Folder*)(m_pFolders ? HeapReAlloc(GetProcessHeap(), 0, m_pFolders, cb)
                                            : HeapAlloc(GetProcessHeap(), 0, cb));
    if (!pFolders)
        return FALSE;
    m_pFolders = pFolders;
    m_nCapacity = nCapacity;
    return TRUE;
}

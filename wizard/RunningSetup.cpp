#include "RunningSetup.h"
#include "Product.h"
#include <aclapi.h>

CRunningSetup::CRunningSetup() : m_hMapping(NULL) {}

CRunningSetup::~CRunningSetup()
{
    if (m_hMapping)
        CloseHandle(m_hMapping);
}

// TRUE when pSid is this process's user or the default owner of what it creates (the
// Administrators group for an elevated one).
static BOOL RunningIsOwnSid(PSID pSid)
{
    HANDLE hToken;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return FALSE;
    BYTE abUser[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
    BYTE abOwner[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_OWNER)];
    DWORD cb;
    BOOL bOwn = (GetTokenInformation(hToken, TokenUser, abUser, sizeof abUser, &cb) &&
                 EqualSid(pSid, ((TOKEN_USER*)abUser)->User.Sid)) ||
                (GetTokenInformation(hToken, TokenOwner, abOwner, sizeof abOwner, &cb) &&
                 EqualSid(pSid, ((TOKEN_OWNER*)abOwner)->Owner));
    CloseHandle(hToken);
    return bOwn;
}

// Any process of the session can create the name first. One of another user cannot stop this
// Setup: its object is only obeyed when its owner is this user. (Wine keeps no owner on
// kernel objects; an object without one is taken as the user's.)
static BOOL RunningIsOwnObject(HANDLE hObject)
{
    PSID pOwner = NULL;
    PSECURITY_DESCRIPTOR pDescriptor = NULL;
    if (GetSecurityInfo(hObject, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &pOwner, NULL, NULL,
                        NULL, &pDescriptor) != ERROR_SUCCESS)
        return FALSE;
    BOOL bOwn = pOwner == NULL || RunningIsOwnSid(pOwner);
    LocalFree(pDescriptor);
    return bOwn;
}

struct RunningWindowSearch
{
    DWORD dwProcessId;
    HWND hWnd;
};

// The first window in Z-order that takes input: the wizard, or the box or dialog in front of it.
static BOOL CALLBACK RunningFindInputWindow(HWND hWnd, LPARAM lParam)
{
    RunningWindowSearch* pSearch = (RunningWindowSearch*)lParam;
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId != pSearch->dwProcessId || !IsWindowVisible(hWnd) || !IsWindowEnabled(hWnd))
        return TRUE;
    pSearch->hWnd = hWnd;
    return FALSE;
}

static void RunningBringToFront(DWORD dwProcessId)
{
    // A start that comes before the other's wizard exists finds nothing to show; the wizard
    // may then take the foreground itself when it appears.
    AllowSetForegroundWindow(dwProcessId);
    RunningWindowSearch search = {dwProcessId, NULL};
    EnumWindows(RunningFindInputWindow, (LPARAM)&search);
    if (!search.hWnd)
        return;
    HWND hRootOwner = GetAncestor(search.hWnd, GA_ROOTOWNER);
    if (IsIconic(hRootOwner))
        ShowWindowAsync(hRootOwner, SW_RESTORE);
    SetForegroundWindow(search.hWnd);
}

BOOL CRunningSetup::Claim()
{
    m_hMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(DWORD),
                                    g_szRunningSetupName);
    // The name is held by another kind of object, or by one this user may not open: another
    // user's, which must not keep this Setup from running.
    if (m_hMapping == NULL)
        return TRUE;
    BOOL bFirst = GetLastError() != ERROR_ALREADY_EXISTS;
    if (!bFirst && !RunningIsOwnObject(m_hMapping))
        return TRUE;
    DWORD* pdwProcessId = (DWORD*)MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, sizeof(DWORD));
    if (pdwProcessId == NULL)
        return bFirst;
    DWORD dwRunning = *pdwProcessId;
    if (bFirst)
        *pdwProcessId = GetCurrentProcessId();
    UnmapViewOfFile(pdwProcessId);
    if (!bFirst)
        RunningBringToFront(dwRunning);
    return bFirst;
}

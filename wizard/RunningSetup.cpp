#include "RunningSetup.h"
#include "Product.h"
#include <aclapi.h>
#include <string.h>

// What one name of the sequence gives this start.
enum RunningClaim
{
    RUNNING_TAKEN,      // this Setup now holds it
    RUNNING_HELD,       // a live Setup holds it
    RUNNING_UNUSABLE,   // another program's, in a form no Setup can use: the next name is tried
};

// A slot that other writers keep changing under the compare is no Setup's: a Setup writes it
// once. A few looks tell the two apart.
static const int RUNNING_TAKE_TRIES = 3;

CRunningSetup::CRunningSetup() : m_hMapping(NULL) {}

CRunningSetup::~CRunningSetup()
{
    if (m_hMapping)
        CloseHandle(m_hMapping);
}

void CRunningSetup::GetName(int nIndex, char (&szName)[64])
{
    if (nIndex == 0)
        wsprintfA(szName, "%s", g_szRunningSetupName);
    else
        wsprintfA(szName, "%s #%d", g_szRunningSetupName, nIndex);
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

// Any process of the session can create a name first. One of another user cannot stop this
// Setup: its object is only used when its owner is this user. (Wine keeps no owner on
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

// The bytes of a module's version resource, or NULL.
static const void* RunningVersionOf(HMODULE hModule, DWORD* pcb)
{
    HRSRC hInfo = FindResourceA(hModule, MAKEINTRESOURCEA(VS_VERSION_INFO), MAKEINTRESOURCEA(16));  // RT_VERSION
    HGLOBAL hData = hInfo ? LoadResource(hModule, hInfo) : NULL;
    *pcb = hData ? SizeofResource(hModule, hInfo) : 0;
    return hData ? LockResource(hData) : NULL;
}

// A Setup is a program that carries this program's very version resource: this product's
// setup program of this version, whatever its file is called (a browser saves a second
// download as "Setup (1).exe", and both would finish into the same folder). The file name
// alone would miss such a copy; a process id alone would obey any program.
static BOOL RunningIsSetupImage(HANDLE hProcess)
{
    WCHAR szImage[1024];
    DWORD cch = ARRAYSIZE(szImage);
    if (!QueryFullProcessImageNameW(hProcess, 0, szImage, &cch))
        return FALSE;
    // Loaded as resources only: nothing of it runs here.
    HMODULE hImage = LoadLibraryExW(szImage, NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!hImage)
        return FALSE;
    DWORD cbOwn, cbTheirs;
    const void* pOwn = RunningVersionOf(GetModuleHandleA(NULL), &cbOwn);
    const void* pTheirs = RunningVersionOf(hImage, &cbTheirs);
    BOOL bSame = pOwn && pTheirs && cbOwn == cbTheirs && memcmp(pOwn, pTheirs, cbOwn) == 0;
    FreeLibrary(hImage);
    return bSame;
}

// TRUE when dwProcessId is a Setup that still runs. A name outlives its Setup while another
// program holds the mapping too, and the id may by then be another program's.
static BOOL RunningIsLiveSetup(DWORD dwProcessId)
{
    HANDLE hProcess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwProcessId);
    if (!hProcess)
        return FALSE;
    DWORD dwExitCode = 0;
    BOOL bLive = GetExitCodeProcess(hProcess, &dwExitCode) && dwExitCode == STILL_ACTIVE &&
                 RunningIsSetupImage(hProcess);
    CloseHandle(hProcess);
    return bLive;
}

// A view of the mapping's process id, or NULL when its memory is not there to use as
// dwProtect. A reserved mapping (SEC_RESERVE) maps, but on Windows touching the view faults
// (Wine lets the access through); a read-only one is refused for writing on Windows, and Wine
// maps it writable all the same. So the view's memory itself is asked.
static volatile LONG* RunningMapSlot(HANDLE hMapping, DWORD dwAccess, DWORD dwProtect)
{
    void* pView = MapViewOfFile(hMapping, dwAccess, 0, 0, sizeof(LONG));
    if (!pView)
        return NULL;
    MEMORY_BASIC_INFORMATION mbi;
    if (VirtualQuery(pView, &mbi, sizeof mbi) == sizeof mbi && mbi.State == MEM_COMMIT && mbi.Protect == dwProtect)
        return (volatile LONG*)pView;
    UnmapViewOfFile(pView);
    return NULL;
}

// Writes this process's id into a slot that holds none, or no live Setup's, in one compare and
// swap, so that of two Setups at one slot exactly one takes it.
static RunningClaim RunningClaimSlot(volatile LONG* pSlot, DWORD* pdwHolder)
{
    LONG nSeen = 0;
    for (int nTry = 0; nTry < RUNNING_TAKE_TRIES; ++nTry) {
        LONG nFound = InterlockedCompareExchange(pSlot, (LONG)GetCurrentProcessId(), nSeen);
        if (nFound == nSeen)
            return RUNNING_TAKEN;
        if (RunningIsLiveSetup((DWORD)nFound)) {
            *pdwHolder = (DWORD)nFound;
            return RUNNING_HELD;
        }
        nSeen = nFound;
    }
    return RUNNING_UNUSABLE;
}

// One name of the sequence; *phMapping holds it when it is taken.
static RunningClaim RunningTryName(const char* pszName, HANDLE* phMapping, DWORD* pdwHolder)
{
    // NULL: another kind of object has the name, or one this user may not open.
    HANDLE hMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(LONG), pszName);
    if (!hMapping)
        return RUNNING_UNUSABLE;
    if (GetLastError() == ERROR_ALREADY_EXISTS && !RunningIsOwnObject(hMapping)) {
        CloseHandle(hMapping);
        return RUNNING_UNUSABLE;
    }
    volatile LONG* pSlot = RunningMapSlot(hMapping, FILE_MAP_WRITE, PAGE_READWRITE);
    RunningClaim claim = pSlot ? RunningClaimSlot(pSlot, pdwHolder) : RUNNING_UNUSABLE;
    if (pSlot)
        UnmapViewOfFile((void*)pSlot);
    if (claim == RUNNING_TAKEN)
        *phMapping = hMapping;
    else
        CloseHandle(hMapping);
    return claim;
}

// The live Setup that holds one of the names from nFirst on, or 0. Only looked at, never
// created: a name made here for a moment could be taken for a free one.
static DWORD RunningFindSetupFrom(int nFirst)
{
    for (int i = nFirst; i < CRunningSetup::NAME_COUNT; ++i) {
        char szName[64];
        CRunningSetup::GetName(i, szName);
        // READ_CONTROL: the owner is asked too.
        HANDLE hMapping = OpenFileMappingA(FILE_MAP_READ | READ_CONTROL, FALSE, szName);
        if (!hMapping)
            continue;
        volatile LONG* pSlot = RunningIsOwnObject(hMapping) ? RunningMapSlot(hMapping, FILE_MAP_READ, PAGE_READONLY)
                                                            : NULL;
        DWORD dwProcessId = pSlot ? (DWORD)*pSlot : 0;
        if (pSlot)
            UnmapViewOfFile((void*)pSlot);
        CloseHandle(hMapping);
        if (dwProcessId && RunningIsLiveSetup(dwProcessId))
            return dwProcessId;
    }
    return 0;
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

// One moment stays open: a start that finds an earlier name held by another program, and
// takes a later one just after that program let go and a second start took the earlier name
// and looked past it. Both then run.
BOOL CRunningSetup::Claim()
{
    for (int i = 0; i < NAME_COUNT; ++i) {
        char szName[64];
        GetName(i, szName);
        DWORD dwHolder = 0;
        RunningClaim claim = RunningTryName(szName, &m_hMapping, &dwHolder);
        if (claim == RUNNING_TAKEN)
            dwHolder = RunningFindSetupFrom(i + 1);
        if (dwHolder) {
            RunningBringToFront(dwHolder);
            return FALSE;
        }
        if (claim == RUNNING_TAKEN)
            return TRUE;
    }
    // Every name is another program's: none of them may keep this Setup from running.
    return TRUE;
}

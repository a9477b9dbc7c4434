#include "RunningSetup.h"
#include "Product.h"

CRunningSetup::CRunningSetup() : m_hMutex(NULL), m_hFinder(NULL) {}

CRunningSetup::~CRunningSetup()
{
    if (m_hFinder)
        DestroyWindow(m_hFinder);
    if (m_hMutex) {
        ReleaseMutex(m_hMutex);
        CloseHandle(m_hMutex);
    }
}

// A mutex does not tell who owns it, so the owner shows itself by a window of the same name.
static HWND RunningCreateFinder()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = g_szRunningSetupName;
    RegisterClassA(&wc);
    return CreateWindowExA(0, g_szRunningSetupName, NULL, 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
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

static void RunningBringToFront()
{
    // A start that comes before the other has shown itself, or its wizard, finds nothing to
    // show; the wizard may then take the foreground itself when it appears.
    RunningWindowSearch search = {0, NULL};
    HWND hFinder = FindWindowExA(HWND_MESSAGE, NULL, g_szRunningSetupName, NULL);
    if (!hFinder || !GetWindowThreadProcessId(hFinder, &search.dwProcessId))
        return;
    AllowSetForegroundWindow(search.dwProcessId);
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
    // NULL: another kind of object has the name, or one this user may not open.
    HANDLE hMutex = CreateMutexA(NULL, FALSE, g_szRunningSetupName);
    if (!hMutex)
        return TRUE;
    // Of two starts at one moment exactly one owns it; a mutex whose owner has ended comes
    // abandoned, which owns it as well.
    if (WaitForSingleObject(hMutex, 0) == WAIT_TIMEOUT) {
        CloseHandle(hMutex);
        RunningBringToFront();
        return FALSE;
    }
    m_hMutex = hMutex;
    m_hFinder = RunningCreateFinder();
    return TRUE;
}

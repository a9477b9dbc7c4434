// One Setup at a time, with this test holding the name the way a running Setup does, or as
// a squatter would. A start that finds it held before any window of the holder exists ends
// at once, with no window and no broadcast; a name taken by another kind of object does not
// keep Setup from running. (The running wizard brought to the front: tests/driver.)
// Argument: the built Setup.exe.
#include "check.h"
#include "wait.h"
#include "testwindow.h"
#include "RunningSetup.h"
#include "Product.h"
#include <string>

static std::string g_setupExe;
static int g_nBroadcasts;

static LRESULT CALLBACK count_broadcasts(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_WININICHANGE)
        ++g_nBroadcasts;
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}


struct Started
{
    PROCESS_INFORMATION pi;
    bool ok;
};

static Started start_setup()
{
    Started s = {};
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    std::string cmd = "\"" + g_setupExe + "\"";
    s.ok = CreateProcessA(g_setupExe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &s.pi) != 0;
    if (s.ok)
        CloseHandle(s.pi.hThread);
    return s;
}

static BOOL CALLBACK find_visible_window(HWND hWnd, LPARAM lParam)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid != *(DWORD*)lParam || !IsWindowVisible(hWnd))
        return TRUE;
    *(DWORD*)lParam = 0;
    return FALSE;
}

static bool shows_a_window(DWORD pid)
{
    EnumWindows(find_visible_window, (LPARAM)&pid);
    return pid == 0;
}

static void test_held_before_any_window()
{
    CRunningSetup holder;
    CHECK(holder.Claim());
    g_nBroadcasts = 0;
    Started s = start_setup();
    CHECK(s.ok);
    // wait.h dispatches this test's messages meanwhile: the broadcast, if any, waits for them.
    CHECK(wait::ended(s.pi.hProcess, "Setup to end by itself"));
    CHECK_EQ(g_nBroadcasts, 0);
    if (WaitForSingleObject(s.pi.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(s.pi.hProcess, 3);
    CloseHandle(s.pi.hProcess);
}

static void test_name_taken_by_another_kind_of_object()
{
    HANDLE hSquat = CreateEventA(nullptr, TRUE, FALSE, g_szRunningSetupName);
    CHECK_NE(hSquat, nullptr);
    Started s = start_setup();
    CHECK(s.ok);
    CHECK(wait::until([&] { return shows_a_window(s.pi.dwProcessId); }, "a window of Setup"));
    TerminateProcess(s.pi.hProcess, 3);
    CHECK(wait::ended(s.pi.hProcess, "Setup to end"));
    CloseHandle(s.pi.hProcess);
    CloseHandle(hSquat);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        printf("usage: wizard_running_setup <Setup.exe>\n");
        return 2;
    }
    g_setupExe = argv[1];
    create_test_window("BroadcastCounter", count_broadcasts);
    test_held_before_any_window();
    test_name_taken_by_another_kind_of_object();
    return check_summary();
}

// One Setup at a time, with this test holding the name the way a running Setup does, or as
// something else would. A start that finds it held by a Setup before any window of the holder
// exists ends at once, with no window and no broadcast; a name held by anything else does not
// keep Setup from running, and where the lock still holds, still lets only one Setup run. (The
// running wizard brought to the front: tests/driver.)
// Argument: the built Setup.exe.
#include "check.h"
#include "wait.h"
#include "testwindow.h"
#include "RunningSetup.h"
#include "Product.h"
#include <string>
#include <vector>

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

static Started start_program(const std::string& exe)
{
    Started s = {};
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    std::string cmd = "\"" + exe + "\"";
    s.ok = CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &s.pi) != 0;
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

static bool is_running(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

static void stop(Started& s)
{
    if (!s.ok)
        return;
    if (is_running(s.pi.hProcess))
        TerminateProcess(s.pi.hProcess, 3);
    CHECK(wait::ended(s.pi.hProcess, "a stopped program to end"));
    CloseHandle(s.pi.hProcess);
    s.ok = false;
}

// Starts Setup and waits until it shows a window: it runs.
static Started start_running_setup(const std::string& exe, check::Site site)
{
    Started s = start_program(exe);
    CHECK_AT(s.ok, site);
    CHECK_AT(wait::until([&] { return s.ok && shows_a_window(s.pi.dwProcessId); }, "a window of Setup"), site);
    return s;
}

// What holds the name meanwhile: the objects this test made or opened.
struct Squat
{
    std::vector<HANDLE> objects;

    Squat() = default;
    Squat(const Squat&) = delete;
    Squat& operator=(const Squat&) = delete;
    ~Squat()
    {
        for (HANDLE h : objects)
            CloseHandle(h);
    }
};

static void squat_event(Squat& squat)
{
    HANDLE h = CreateEventA(nullptr, TRUE, FALSE, g_szRunningSetupName);
    CHECK(h != nullptr);
    squat.objects.push_back(h);
}

// The mutex, held open and not owned, as any program of the session may hold it.
static void squat_mutex(Squat& squat)
{
    HANDLE h = CreateMutexA(nullptr, FALSE, g_szRunningSetupName);
    CHECK(h != nullptr);
    squat.objects.push_back(h);
}

// The mutex of a Setup that was ended while it ran, held open by this test: abandoned.
static void squat_ended_setup(Squat& squat)
{
    Started s = start_running_setup(g_setupExe, HERE);
    HANDLE h = OpenMutexA(SYNCHRONIZE, FALSE, g_szRunningSetupName);
    CHECK(h != nullptr);
    squat.objects.push_back(h);
    stop(s);
}

// Held by anything but a live Setup, the name does not keep Setup from running; where the mutex
// is still there to own, a second start finds the first and ends by itself.
static void test_squatters_do_not_stop_setup()
{
    struct { const char* name; void (*make)(Squat&); bool lockHolds; } cases[] = {
        {"an event holds the name", squat_event, false},
        {"another program holds the mutex open", squat_mutex, true},
        {"the mutex of a Setup that has ended", squat_ended_setup, true},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        Squat squat;
        c.make(squat);
        Started first = start_running_setup(g_setupExe, HERE);
        if (c.lockHolds) {
            Started second = start_program(g_setupExe);
            CHECK(second.ok);
            CHECK(second.ok && wait::ended(second.pi.hProcess, "the second Setup to end by itself"));
            CHECK(is_running(first.pi.hProcess));
            stop(second);
        }
        stop(first);
    }
}

// Two starts at one moment meet at the mutex: one owns it, the other finds it and ends.
static void test_two_starts_at_once()
{
    Started a = start_program(g_setupExe), b = start_program(g_setupExe);
    CHECK(a.ok && b.ok);
    CHECK(wait::until([&] { return !is_running(a.pi.hProcess) || !is_running(b.pi.hProcess); },
                      "one of the two Setups to end by itself"));
    Started& running = is_running(a.pi.hProcess) ? a : b;
    CHECK(wait::until([&] { return shows_a_window(running.pi.dwProcessId); }, "a window of the other Setup"));
    CHECK(is_running(running.pi.hProcess));
    stop(a);
    stop(b);
}

// The name is the product's, not the file's: a second download, saved under another name,
// finds the first.
static void test_renamed_copy_finds_setup()
{
    std::string copy = std::string(check::scratch()) + "\\Setup (1).exe";
    CHECK(CopyFileA(g_setupExe.c_str(), copy.c_str(), FALSE));
    Started first = start_running_setup(g_setupExe, HERE);
    Started second = start_program(copy);
    CHECK(second.ok);
    CHECK(second.ok && wait::ended(second.pi.hProcess, "the renamed Setup to end by itself"));
    CHECK(is_running(first.pi.hProcess));
    stop(second);
    stop(first);
}

static void test_held_before_any_window()
{
    CRunningSetup holder;
    CHECK(holder.Claim());
    g_nBroadcasts = 0;
    Started s = start_program(g_setupExe);
    CHECK(s.ok);
    // wait.h dispatches this test's messages meanwhile: the broadcast, if any, waits for them.
    CHECK(s.ok && wait::ended(s.pi.hProcess, "Setup to end by itself"));
    CHECK_EQ(g_nBroadcasts, 0);
    stop(s);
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
    test_squatters_do_not_stop_setup();
    test_two_starts_at_once();
    test_renamed_copy_finds_setup();
    return check_summary();
}

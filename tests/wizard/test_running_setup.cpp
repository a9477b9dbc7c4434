// One Setup at a time, with this test holding the name the way a running Setup does, or as
// a squatter would. A start that finds it held by a Setup before any window of the holder
// exists ends at once, with no window and no broadcast; a name held by anything else does not
// keep Setup from running, and still lets only one Setup run. (The running wizard brought to
// the front: tests/driver.) This test counts as a Setup where it holds the name itself: it
// carries the setup program's resources, version resource included.
// Argument: the built Setup.exe.
#include "check.h"
#include "wait.h"
#include "testwindow.h"
#include "RunningSetup.h"
#include "Product.h"
#include <functional>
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

static Started start_program(const std::string& exe, const std::string& args = "", DWORD dwFlags = 0)
{
    Started s = {};
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
    s.ok = CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, dwFlags, nullptr, nullptr, &si, &s.pi) != 0;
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

// What a squatter holds: the objects it made, and the processes whose ids it wrote.
struct Squat
{
    std::vector<HANDLE> objects;
    std::vector<Started> processes;

    void release()
    {
        for (HANDLE h : objects)
            CloseHandle(h);
        objects.clear();
        for (Started& s : processes)
            stop(s);
        processes.clear();
    }
};

static std::string name_at(int nIndex)
{
    char szName[64];
    CRunningSetup::GetName(nIndex, szName);
    return szName;
}

static std::string system_program(const char* pszName)
{
    char szDir[MAX_PATH];
    GetSystemDirectoryA(szDir, MAX_PATH);
    return std::string(szDir) + "\\" + pszName;
}

// A mapping of the first name, as a Setup makes it, that holds pid.
static void squat_mapping_with(Squat& squat, DWORD pid)
{
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD), name_at(0).c_str());
    CHECK(h != nullptr);
    DWORD* pdw = h ? (DWORD*)MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, sizeof(DWORD)) : nullptr;
    CHECK(pdw != nullptr);
    if (pdw) {
        *pdw = pid;
        UnmapViewOfFile(pdw);
    }
    squat.objects.push_back(h);
}

static void squat_event(Squat& squat, int nIndex)
{
    HANDLE h = CreateEventA(nullptr, TRUE, FALSE, name_at(nIndex).c_str());
    CHECK(h != nullptr);
    squat.objects.push_back(h);
}

static void squat_mapping(Squat& squat, DWORD dwProtect)
{
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, dwProtect, 0, sizeof(DWORD), name_at(0).c_str());
    CHECK(h != nullptr);
    squat.objects.push_back(h);
}

// The id of a Setup that has ended (it found the name held by this test, as a Setup holds
// it); its handle, kept, keeps the id from being given again.
static void squat_ended_setup(Squat& squat)
{
    Started s = {};
    {
        CRunningSetup holder;
        CHECK(holder.Claim());
        s = start_program(g_setupExe);
        CHECK(s.ok);
        CHECK(s.ok && wait::ended(s.pi.hProcess, "Setup to end by itself"));
    }
    squat.processes.push_back(s);
    squat_mapping_with(squat, s.pi.dwProcessId);
}

// The id of a live program that is not Setup.
static void squat_other_program(Squat& squat)
{
    Started s = start_program(system_program("cmd.exe"), "", CREATE_SUSPENDED);
    CHECK(s.ok);
    squat.processes.push_back(s);
    squat_mapping_with(squat, s.pi.dwProcessId);
}

// The index of the name whose mapping holds pid, or NO_NAME. Memory that is not there is not
// read (Wine reads it, Windows would fault).
const int NO_NAME = -1;
static int name_held_by(DWORD pid)
{
    for (int i = 0; i < CRunningSetup::NAME_COUNT; ++i) {
        HANDLE h = OpenFileMappingA(FILE_MAP_READ, FALSE, name_at(i).c_str());
        DWORD* pdw = h ? (DWORD*)MapViewOfFile(h, FILE_MAP_READ, 0, 0, sizeof(DWORD)) : nullptr;
        MEMORY_BASIC_INFORMATION mbi = {};
        bool held = pdw && VirtualQuery(pdw, &mbi, sizeof mbi) && mbi.State == MEM_COMMIT && *pdw == pid;
        if (pdw)
            UnmapViewOfFile(pdw);
        if (h)
            CloseHandle(h);
        if (held)
            return i;
    }
    return NO_NAME;
}

// Wine maps a read-only mapping for writing all the same, so Setup holds the first name
// there; Windows refuses the view (MapViewOfFile documents FILE_MAP_WRITE as needing a
// read-write mapping), and Setup holds the next.
const int NOT_ASKED = -2;

struct SquatCase
{
    const char* name;
    std::function<void(Squat&)> make;
    int heldName;   // the name the running Setup then holds
};

static const SquatCase g_squatCases[] = {
    {"an event holds the name", [](Squat& q) { squat_event(q, 0); }, 1},
    {"a mapping holds the id of a Setup that has ended", squat_ended_setup, 0},
    {"a mapping holds the id of a live program that is not Setup", squat_other_program, 0},
    {"a read-only mapping", [](Squat& q) { squat_mapping(q, PAGE_READONLY); }, NOT_ASKED},
    // Wine lets a program write into its reserved view; on Windows that write faults.
    {"a reserved mapping, whose memory is not there", [](Squat& q) { squat_mapping(q, PAGE_READWRITE | SEC_RESERVE); },
     1},
    {"events hold every name of the sequence",
     [](Squat& q) {
         for (int i = 0; i < CRunningSetup::NAME_COUNT; ++i)
             squat_event(q, i);
     },
     NO_NAME},
};

// Held by anything but a Setup, the name does not keep Setup from running.
static void test_squatters_do_not_stop_setup()
{
    for (const SquatCase& c : g_squatCases) {
        CHECK_CASE(c.name);
        Squat squat;
        c.make(squat);
        Started s = start_running_setup(g_setupExe, HERE);
        if (c.heldName != NOT_ASKED)
            CHECK_EQ(name_held_by(s.pi.dwProcessId), c.heldName);
        stop(s);
        squat.release();
    }
}

// With the name squatted, a second Setup still finds the first and ends by itself. Only the
// sequence's later names can tell the two apart while an event holds the first.
static void test_squatted_name_lets_one_setup_run()
{
    struct { const char* name; std::function<void(Squat&)> make; bool releaseWhileRunning; } cases[] = {
        {"an event holds the name", [](Squat& q) { squat_event(q, 0); }, false},
        {"an event holds the name, and goes before the second start", [](Squat& q) { squat_event(q, 0); }, true},
        {"a mapping holds the id of a Setup that has ended", squat_ended_setup, false},
        {"a mapping holds the id of a live program that is not Setup", squat_other_program, false},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        Squat squat;
        c.make(squat);
        Started first = start_running_setup(g_setupExe, HERE);
        if (c.releaseWhileRunning)
            squat.release();
        Started second = start_program(g_setupExe);
        CHECK(second.ok);
        CHECK(second.ok && wait::ended(second.pi.hProcess, "the second Setup to end by itself"));
        CHECK(is_running(first.pi.hProcess));
        stop(second);
        stop(first);
        squat.release();
    }
}

// Two starts at one moment meet at the same name: one takes it, the other finds it and ends.
static void test_two_starts_at_once()
{
    struct { const char* name; std::function<void(Squat&)> make; } cases[] = {
        {"the name free", [](Squat&) {}},
        {"an event holds the name", [](Squat& q) { squat_event(q, 0); }},
    };
    for (auto& c : cases) {
        CHECK_CASE(c.name);
        Squat squat;
        c.make(squat);
        Started a = start_program(g_setupExe), b = start_program(g_setupExe);
        CHECK(a.ok && b.ok);
        CHECK(wait::until([&] { return !is_running(a.pi.hProcess) || !is_running(b.pi.hProcess); },
                          "one of the two Setups to end by itself"));
        Started& running = is_running(a.pi.hProcess) ? a : b;
        CHECK(wait::until([&] { return shows_a_window(running.pi.dwProcessId); }, "a window of the other Setup"));
        CHECK(is_running(running.pi.hProcess));
        stop(a);
        stop(b);
        squat.release();
    }
}

// A Setup is known by what it is, not by its file's name: a second download saved under
// another name finishes into the same folder.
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
    test_squatted_name_lets_one_setup_run();
    test_two_starts_at_once();
    test_renamed_copy_finds_setup();
    return check_summary();
}

// Tarvmain.exe as the shortcut starts it: its window titled "Tarvello" shows the readme from
// the program's own folder, the menu shows the help and the About box with the version, and
// closing the window ends the process cleanly.
// Argument: the folder that holds the five product files as built.
#include "check.h"
#include "testfs.h"
#include "wait.h"
#include "TarvmainRes.h"

using namespace testfs;

static DWORD g_dwProcessId;

// A top-level window of the program with the given class (NULL: any) and title, or NULL.
static HWND program_window(const char* pszClass, const char* pszTitle)
{
    HWND hwnd = nullptr;
    while ((hwnd = FindWindowExA(nullptr, hwnd, pszClass, pszTitle)) != nullptr) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid == g_dwProcessId)
            return hwnd;
    }
    return nullptr;
}

static HWND find_window(const char* pszClass, const char* pszTitle)
{
    HWND hwnd = nullptr;
    wait::until([&] { return (hwnd = program_window(pszClass, pszTitle)) != nullptr; }, pszTitle);
    return hwnd;
}

static std::string window_text(HWND hwnd)
{
    std::string text(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0) + 1, '\0');
    text.resize(SendMessageA(hwnd, WM_GETTEXT, text.size(), (LPARAM)&text[0]));
    return text;
}

static BOOL CALLBACK collect_text(HWND hwnd, LPARAM lParam)
{
    *(std::string*)lParam += window_text(hwnd) + "\n";
    return TRUE;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        printf("usage: payload_tarvmain <product files folder>\n");
        return 2;
    }
    std::string dir = argv[1], readme, help;
    CHECK(read_file(join(dir, "Readme.txt"), readme));
    CHECK(read_file(join(dir, "Tarvmain.hlp"), help));

    // Started from elsewhere, as a shortcut may: the readme comes from the program's folder.
    std::string command = "\"" + join(dir, "Tarvmain.exe") + "\"";
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CHECK(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                              check::scratch(), &si, &pi)))
        return check_summary();
    g_dwProcessId = pi.dwProcessId;

    HWND hwndMain = find_window("TarvelloMain", "Tarvello");
    if (CHECK_NE(hwndMain, nullptr)) {
        // The window exists before its creation has made and filled the view.
        HWND hwndView = nullptr;
        CHECK(wait::until(
            [&] { return (hwndView = FindWindowExA(hwndMain, nullptr, "Edit", nullptr)) && window_text(hwndView) == readme; },
            "the view to show the readme", [&] { return hwndView ? "\"" + window_text(hwndView) + "\"" : "no view"; }));

        SendMessageA(hwndMain, WM_COMMAND, IDM_HELP, 0);
        CHECK_EQ(window_text(hwndView), help);

        PostMessageA(hwndMain, WM_COMMAND, IDM_ABOUT, 0);
        HWND hwndAbout = find_window(nullptr, "About Tarvello");
        if (CHECK_NE(hwndAbout, nullptr)) {
            std::string texts;
            CHECK(wait::until(
                [&] {
                    texts.clear();
                    EnumChildWindows(hwndAbout, collect_text, (LPARAM)&texts);
                    return texts.find("Version 2.0\n") != std::string::npos;
                },
                "the About box to show the version", [&] { return texts; }));
            PostMessageA(hwndAbout, WM_COMMAND, IDOK, 0);
        }
        PostMessageA(hwndMain, WM_CLOSE, 0, 0);
    }
    CHECK_EQ(WaitForSingleObject(pi.hProcess, wait::DEADLINE_MS), (DWORD)WAIT_OBJECT_0);
    DWORD dwExit = 1;
    GetExitCodeProcess(pi.hProcess, &dwExit);
    CHECK_EQ(dwExit, 0u);
    if (dwExit == STILL_ACTIVE)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return check_summary();
}

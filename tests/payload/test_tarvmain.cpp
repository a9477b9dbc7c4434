// Tarvmain.exe as the shortcut starts it: its window titled "Tarvello" shows the readme from
// the program's own folder, the menu shows the help and the About box with the version, and
// closing the window ends the process cleanly. With "codepage932", the same from the longest
// installation folder, of double-byte characters with trail bytes 0x5C.
// Arguments: the folder that holds the five product files as built, [codepage932].
#include "check.h"
#include "testfs.h"
#include "wait.h"
#include "TarvmainRes.h"
#include <shlobj.h>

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

// The program in `dir`, with its readme and help there, started from elsewhere.
static void check_program(const std::string& dir)
{
    std::string readme, help;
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
        return;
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
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        printf("usage: payload_tarvmain <product files folder> [codepage932]\n");
        return 2;
    }
    std::string built = argv[1];
    if (argc < 3) {
        check_program(built);
        return check_summary();
    }
    // 246 characters, after which "\Tarvmain.exe" ends just below MAX_PATH: far beyond MAX_PATH
    // bytes, and a name cut there would end inside a double-byte character.
    if (!CHECK_EQ(GetACP(), 932u))
        return check_summary();
    std::string dir = double_byte_path(check::scratch(), 246);
    CHECK(dir.size() > 2 * MAX_PATH - 100);
    CHECK(SHCreateDirectoryExA(nullptr, dir.c_str(), nullptr) == ERROR_SUCCESS);
    for (const char* pszName : {"Tarvmain.exe", "Readme.txt", "Tarvmain.hlp"})
        CHECK(CopyFileA(join(built, pszName).c_str(), join(dir, pszName).c_str(), TRUE));
    check_program(dir);
    return check_summary();
}

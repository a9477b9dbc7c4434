// Message boxes of another process, found, read (caption, text, buttons, icon) and answered
// from outside; and a program run as a user would, every box that it, or a process it
// started, shows answered in turn.
#pragma once
#include <windows.h>
#include <stdio.h>
#include <tlhelp32.h>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "wait.h"
#include "PropertySheet.h"  // the wizard's button ids

namespace boxdriver {

struct Box
{
    std::string caption;
    std::string text;
    std::set<int> buttons;  // ids of the visible buttons: IDOK, IDYES, IDNO...
};

struct Run
{
    bool started = false;
    bool ended = false;  // every process of the run ended before the time ran out
    std::vector<Box> boxes;
};

// A box's buttons by name, in the order a box shows them.
const struct { const char* name; int id; } BUTTONS[] = {
    {"ok", IDOK}, {"yes", IDYES}, {"no", IDNO}, {"abort", IDABORT}, {"retry", IDRETRY},
    {"ignore", IDIGNORE}, {"cancel", IDCANCEL},
};

// The id of a button named as in BUTTONS, or 0.
inline int button_id(const std::string& name)
{
    for (auto& b : BUTTONS)
        if (name == b.name)
            return b.id;
    return 0;
}

// The buttons' names in the box's order, comma-separated: "yes,no".
inline std::string button_names(const std::set<int>& ids)
{
    std::string names;
    for (auto& b : BUTTONS)
        if (ids.count(b.id))
            names += std::string(names.empty() ? "" : ",") + b.name;
    return names;
}

// A window's text as another process reads it: the wide message, which every window answers.
inline std::string window_text(HWND hwnd)
{
    static WCHAR wide[16384];
    static char text[32768];
    DWORD_PTR cch = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, 16384, (LPARAM)wide, SMTO_ABORTIFHUNG, 2000, &cch))
        cch = 0;
    int cb = WideCharToMultiByte(CP_ACP, 0, wide, (int)(cch < 16384 ? cch : 16383), text, sizeof text, nullptr, nullptr);
    return std::string(text, cb > 0 ? cb : 0);
}

inline std::string class_name(HWND hwnd)
{
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    return cls;
}

// A message box: a visible dialog holding nothing but static texts, its icon and buttons (a
// wizard, with its Next button, is none even before its pages exist).
inline bool is_message_box(HWND hwnd)
{
    if (!IsWindowVisible(hwnd) || class_name(hwnd) != "#32770" || GetDlgItem(hwnd, ID_WIZNEXT))
        return false;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        std::string cls = class_name(child);
        if (cls != "Static" && cls != "Button")
            return false;
    }
    return true;
}

inline Box read_box(HWND hwnd)
{
    Box box;
    box.caption = window_text(hwnd);
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        std::string cls = class_name(child);
        if (cls == "Static" && box.text.empty())
            box.text = window_text(child);
        else if (cls == "Button")
            box.buttons.insert(GetDlgCtrlID(child));
    }
    return box;
}

// Clicks a button of the box (posted: the box's owner may not return before it closes).
inline void answer(HWND box, int id)
{
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(box, id));
}

struct FindBox
{
    const std::function<bool(DWORD)>* ofRun;
    const std::set<HWND>* skip;
    HWND found;
};

inline BOOL CALLBACK find_box_proc(HWND hwnd, LPARAM lParam)
{
    FindBox* fb = (FindBox*)lParam;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if ((*fb->ofRun)(pid) && IsWindowEnabled(hwnd) && is_message_box(hwnd) && !fb->skip->count(hwnd)) {
        fb->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The message box that a process of the run (ofRun(pid)) shows and that is not in `skip`, or null.
inline HWND find_box(const std::function<bool(DWORD)>& ofRun, const std::set<HWND>& skip = {})
{
    FindBox fb = {&ofRun, &skip, nullptr};
    EnumWindows(find_box_proc, (LPARAM)&fb);
    return fb.found;
}

// ---- a box's icon, recognised by its pixels ----
// Icon handles are not shared between processes, so the box's icon is compared on the
// screen with the system's own icons drawn here over the same background.

inline std::vector<DWORD> capture(HDC hSource, int x, int y, int cx, int cy)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HDC hMem = CreateCompatibleDC(hSource);
    HBITMAP hBitmap = CreateDIBSection(hMem, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hMem, hBitmap);
    BitBlt(hMem, 0, 0, cx, cy, hSource, x, y, SRCCOPY);
    GdiFlush();
    std::vector<DWORD> pixels((DWORD*)pBits, (DWORD*)pBits + cx * cy);
    SelectObject(hMem, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hMem);
    for (DWORD& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

inline std::vector<DWORD> render_icon(LPCSTR pszIcon, DWORD dwBackground, int cx, int cy)
{
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, cx, cy);
    HGDIOBJ hOld = SelectObject(hMem, hBitmap);
    HBRUSH hBrush = CreateSolidBrush(RGB(GetBValue(dwBackground), GetGValue(dwBackground), GetRValue(dwBackground)));
    RECT rc = {0, 0, cx, cy};
    FillRect(hMem, &rc, hBrush);
    DeleteObject(hBrush);
    DrawIconEx(hMem, 0, 0, LoadIconA(nullptr, pszIcon), cx, cy, 0, nullptr, DI_NORMAL);
    std::vector<DWORD> pixels = capture(hMem, 0, 0, cx, cy);
    SelectObject(hMem, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    return pixels;
}

// "exclamation", "hand", "question", "asterisk", "none", or "unknown" (also until it has painted).
inline std::string box_icon(HWND hBox)
{
    HWND hIcon = nullptr;
    for (HWND c = GetWindow(hBox, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (class_name(c) == "Static" && IsWindowVisible(c) && (GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            hIcon = c;
    if (!hIcon)
        return "none";
    RECT rc;
    GetWindowRect(hIcon, &rc);
    int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    HDC hScreen = GetDC(nullptr);
    std::vector<DWORD> shot = capture(hScreen, rc.left, rc.top, cx, cy);
    ReleaseDC(nullptr, hScreen);
    static const struct { const char* name; LPCSTR id; } icons[] = {
        {"exclamation", IDI_EXCLAMATION}, {"hand", IDI_HAND}, {"question", IDI_QUESTION}, {"asterisk", IDI_ASTERISK}};
    for (auto& icon : icons)
        if (render_icon(icon.id, shot[0], cx, cy) == shot)
            return icon.name;
    return "unknown";
}

// Whether a process runs a program of the system's own folder. Wine starts its services
// (the desktop's explorer.exe, rpcss.exe...) on first use from whichever program needs them
// first, as that program's children; they outlive it and are no part of its run. The system's
// temporary folder below it holds the uninstaller's finishing copy, which is.
inline bool is_system_program(HANDLE process)
{
    char image[MAX_PATH], windows[MAX_PATH];
    DWORD cch = MAX_PATH;
    UINT cchWindows = GetWindowsDirectoryA(windows, MAX_PATH);
    static const char temp[] = "\\Temp\\";
    return QueryFullProcessImageNameA(process, 0, image, &cch) && cchWindows && cch > cchWindows &&
           !_strnicmp(image, windows, cchWindows) && image[cchWindows] == '\\' &&
           _strnicmp(image + cchWindows, temp, sizeof temp - 1) != 0;
}

inline std::string image_name(HANDLE process)
{
    char image[MAX_PATH];
    DWORD cch = MAX_PATH;
    return QueryFullProcessImageNameA(process, 0, image, &cch) ? image : "?";
}

// The processor time a process has used, as "1.25 s": a program that waits uses almost none,
// one that loops keeps adding to it.
inline std::string processor_time(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return "? s";
    ULONGLONG ticks = ((ULONGLONG)kernel.dwHighDateTime << 32 | kernel.dwLowDateTime) +
                      ((ULONGLONG)user.dwHighDateTime << 32 | user.dwLowDateTime);
    char text[32];
    snprintf(text, sizeof text, "%.2f s", ticks / 1e7);
    return text;
}

struct Family
{
    std::map<DWORD, HANDLE> processes;  // the started program and every process it started
    std::set<DWORD> services;           // system programs started on its behalf

    void add(DWORD pid)
    {
        if (processes.count(pid) || services.count(pid))
            return;
        HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        if (h && is_system_program(h)) {
            CloseHandle(h);
            services.insert(pid);
        } else {
            processes[pid] = h;
        }
    }

    void add_children()
    {
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snap == INVALID_HANDLE_VALUE)
            return;
        PROCESSENTRY32 pe = {};
        pe.dwSize = sizeof pe;
        for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe)) {
            if (processes.count(pe.th32ParentProcessID))
                add(pe.th32ProcessID);
        }
        CloseHandle(snap);
    }

    // The programs of the family that still run, each with the processor time it has used,
    // for a report.
    std::string running() const
    {
        std::string names;
        for (auto& p : processes) {
            if (p.second && WaitForSingleObject(p.second, 0) == WAIT_TIMEOUT)
                names += (names.empty() ? "" : ", ") + image_name(p.second) + " (" + processor_time(p.second) +
                         " of processor time)";
        }
        return names;
    }

    bool all_ended() const
    {
        for (auto& p : processes) {
            if (p.second && WaitForSingleObject(p.second, 0) == WAIT_TIMEOUT)
                return false;
        }
        return true;
    }

    void terminate_all()
    {
        for (auto& p : processes) {
            if (p.second)
                TerminateProcess(p.second, 99);
        }
    }

    ~Family()
    {
        for (auto& p : processes) {
            if (p.second)
                CloseHandle(p.second);
        }
    }
};

// The answer to a box once the given ones are used up: OK where there is one, else No.
inline int default_answer(const Box& box)
{
    if (box.buttons.count(IDOK))
        return IDOK;
    return box.buttons.count(IDNO) ? IDNO : IDCANCEL;
}

// Starts `exe` in its own folder, as a shortcut without a working folder does, with `args`
// after its quoted name, and answers its boxes with `answers` in order, then with default_answer.
// With `inheritHandles` it gets the caller's inheritable handles. A run is several waits in a
// row (each box, then the ends), so its deadline is twice a single wait's.
// `exe` is in UTF-8 when `utf8` is set, so that it may name a folder that the ANSI code page
// cannot. `beforeAnswer`, if given, runs with each box's number while the box waits.
// `workingFolder`, if given, is the program's current folder instead of its own.
inline Run run(const std::string& exe, std::vector<int> answers, const std::string& args = "",
               bool inheritHandles = false, DWORD deadlineMs = 2 * wait::DEADLINE_MS, bool utf8 = false,
               const std::function<void(size_t)>& beforeAnswer = nullptr, const std::string& workingFolder = "")
{
    Run result;
    std::string folder = workingFolder.empty() ? exe.substr(0, exe.rfind('\\')) : workingFolder;
    std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
    auto widen = [utf8](const std::string& s) {
        std::wstring w(s.size() + 1, L'\0');
        w.resize(MultiByteToWideChar(utf8 ? CP_UTF8 : CP_ACP, 0, s.c_str(), -1, &w[0], (int)w.size()) - 1);
        return w;
    };
    std::wstring wexe = widen(exe), wcmd = widen(cmd), wfolder = widen(folder);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessW(wexe.c_str(), &wcmd[0], nullptr, nullptr, inheritHandles, 0, nullptr, wfolder.c_str(), &si, &pi))
        return result;
    result.started = true;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    Family family;
    family.add(pi.dwProcessId);
    std::set<HWND> answered;
    auto step = [&] {
        family.add_children();
        HWND found = find_box([&](DWORD pid) { return family.processes.count(pid) != 0; }, answered);
        if (found) {
            Box box = read_box(found);
            int id = default_answer(box);
            if (!answers.empty()) {
                id = answers.front();
                answers.erase(answers.begin());
            }
            if (beforeAnswer)
                beforeAnswer(result.boxes.size());
            result.boxes.push_back(box);
            answered.insert(found);
            answer(found, id);
            return false;
        }
        if (!family.all_ended())
            return false;
        // A child that started since the last look keeps the run going.
        size_t known = family.processes.size();
        family.add_children();
        return family.processes.size() == known;
    };
    auto seen = [&] {
        return "still running: " + family.running() + "; " + std::to_string(result.boxes.size()) + " boxes answered" +
               (result.boxes.empty() ? "" : ", the last: " + result.boxes.back().text);
    };
    std::string what = exe + " and the processes it started to end";
    result.ended = wait::until(step, what.c_str(), seen, deadlineMs);
    if (!result.ended)
        family.terminate_all();
    return result;
}

}  // namespace boxdriver

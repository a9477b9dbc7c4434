// Runs a program as a user would and answers its message boxes from outside: every box that
// it, or a process it started, shows is read (caption, text, buttons) and answered in turn.
#pragma once
#include <windows.h>
#include <stdio.h>
#include <tlhelp32.h>
#include <map>
#include <set>
#include <string>
#include <vector>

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

inline std::string window_text(HWND hwnd)
{
    static char buf[16384];
    int n = GetWindowTextA(hwnd, buf, sizeof buf);
    return std::string(buf, n > 0 ? n : 0);
}

inline Box read_box(HWND hwnd)
{
    Box box;
    box.caption = window_text(hwnd);
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[32];
        GetClassNameA(child, cls, sizeof cls);
        if (!lstrcmpiA(cls, "Static") && box.text.empty())
            box.text = window_text(child);
        else if (!lstrcmpiA(cls, "Button") && IsWindowVisible(child))
            box.buttons.insert(GetDlgCtrlID(child));
    }
    return box;
}

// Whether a process runs a program of the system's own folder. Wine starts its services
// (the desktop's explorer.exe, rpcss.exe...) on first use from whichever program needs them
// first, as that program's children; they outlive it and are no part of its run.
inline bool is_system_program(HANDLE process)
{
    char image[MAX_PATH], windows[MAX_PATH];
    DWORD cch = MAX_PATH;
    UINT cchWindows = GetWindowsDirectoryA(windows, MAX_PATH);
    return QueryFullProcessImageNameA(process, 0, image, &cch) && cchWindows && cch > cchWindows &&
           !_strnicmp(image, windows, cchWindows) && image[cchWindows] == '\\';
}

inline std::string image_name(HANDLE process)
{
    char image[MAX_PATH];
    DWORD cch = MAX_PATH;
    return QueryFullProcessImageNameA(process, 0, image, &cch) ? image : "?";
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

    // The programs of the family that still run, for a report.
    std::string running() const
    {
        std::string names;
        for (auto& p : processes) {
            if (p.second && WaitForSingleObject(p.second, 0) == WAIT_TIMEOUT)
                names += (names.empty() ? "" : ", ") + image_name(p.second);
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

struct FindBox
{
    const Family* family;
    const std::set<HWND>* answered;
    HWND found;
};

inline BOOL CALLBACK find_box_proc(HWND hwnd, LPARAM lParam)
{
    FindBox* fb = (FindBox*)lParam;
    char cls[32];
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (fb->family->processes.count(pid) && IsWindowVisible(hwnd) && GetClassNameA(hwnd, cls, sizeof cls) &&
        !strcmp(cls, "#32770") && !fb->answered->count(hwnd)) {
        fb->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The answer to a box once the given ones are used up: OK where there is one, else No.
inline int default_answer(const Box& box)
{
    if (box.buttons.count(IDOK))
        return IDOK;
    return box.buttons.count(IDNO) ? IDNO : IDCANCEL;
}

// Starts `exe` in its own folder, as a shortcut without a working folder does, with `args`
// after its quoted name, and answers its boxes with `answers` in order, then with default_answer.
// With `inheritHandles` it gets the caller's inheritable handles.
inline Run run(const std::string& exe, std::vector<int> answers, const std::string& args = "",
               bool inheritHandles = false, DWORD timeoutMs = 60000)
{
    Run result;
    std::string folder = exe.substr(0, exe.rfind('\\'));
    std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, inheritHandles, 0, nullptr, folder.c_str(), &si, &pi))
        return result;
    result.started = true;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    Family family;
    family.add(pi.dwProcessId);
    std::set<HWND> answered;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        family.add_children();
        FindBox fb = {&family, &answered, nullptr};
        EnumWindows(find_box_proc, (LPARAM)&fb);
        if (fb.found) {
            Box box = read_box(fb.found);
            int answer = default_answer(box);
            if (!answers.empty()) {
                answer = answers.front();
                answers.erase(answers.begin());
            }
            result.boxes.push_back(box);
            answered.insert(fb.found);
            PostMessageA(fb.found, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                         (LPARAM)GetDlgItem(fb.found, answer));
        } else if (family.all_ended()) {
            // A child that started since the last look keeps the run going.
            size_t known = family.processes.size();
            family.add_children();
            if (family.processes.size() == known) {
                result.ended = true;
                break;
            }
        }
        Sleep(50);
    }
    if (!result.ended) {
        printf("timed out after %lu s waiting for %s and the processes it started to end; still running: %s; "
               "%u boxes answered%s%s\n",
               (unsigned long)(timeoutMs / 1000), exe.c_str(), family.running().c_str(), (unsigned)result.boxes.size(),
               result.boxes.empty() ? "" : ", the last: ", result.boxes.empty() ? "" : result.boxes.back().text.c_str());
        fflush(stdout);
        family.terminate_all();
    }
    return result;
}

}  // namespace boxdriver

// Unix commands from a Windows test: Wine starts a Unix program that a Windows program names.
// What they do to files (a rename, a symbolic link in place of a folder) bypasses Wine's
// sharing checks, as a junction swap by another user bypasses nothing on Windows.
#pragma once
#include <windows.h>
#include <string>
#include "testfs.h"
#include "wait.h"

namespace unixshell {

// A Windows path as the Unix file system names it, by Wine's own conversion (on any drive).
inline std::string unix_path(const std::string& path)
{
    typedef char*(CDECL * UnixNameProc)(LPCWSTR);
    static UnixNameProc pfnUnixName =
        (UnixNameProc)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    WCHAR wszPath[MAX_PATH];
    if (!pfnUnixName || !MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wszPath, MAX_PATH))
        return "";
    char* pszUnix = pfnUnixName(wszPath);
    std::string unix = pszUnix ? pszUnix : "";
    HeapFree(GetProcessHeap(), 0, pszUnix);
    return unix;
}

// Runs `script` with /bin/sh; it has run once `done` (a Windows path) exists.
inline bool run_until(const std::string& script, const std::string& done)
{
    std::string cmd = "sh -c \"" + script + " && touch '" + unix_path(done) + "'\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA("Z:\\bin\\sh", &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    bool ran = wait::until([&] { return testfs::exists(done); }, ("the Unix command: " + script).c_str());
    DeleteFileA(done.c_str());
    return ran;
}

// A symbolic link at `link` to `target`.
inline bool make_link(const std::string& target, const std::string& link)
{
    return run_until("ln -s '" + unix_path(target) + "' '" + unix_path(link) + "'", link + ".linked");
}

// `path` moves to `movedTo`, and a symbolic link to `target` takes its place.
inline bool swap_for_link(const std::string& path, const std::string& movedTo, const std::string& target)
{
    return run_until("mv '" + unix_path(path) + "' '" + unix_path(movedTo) + "' && ln -s '" + unix_path(target) +
                         "' '" + unix_path(path) + "'",
                     movedTo + ".swapped");
}

// A hard link at `link` to the file `target`.
inline bool make_hard_link(const std::string& target, const std::string& link)
{
    return run_until("ln '" + unix_path(target) + "' '" + unix_path(link) + "'", link + ".linked");
}

// `path` gets the Unix mode `mode` ("777").
inline bool set_mode(const std::string& path, const std::string& mode)
{
    return run_until("chmod " + mode + " '" + unix_path(path) + "'", path + ".moded");
}

// The Unix mode of `path` ("775"), or "" when it cannot be read.
inline std::string mode_of(const std::string& path)
{
    std::string out = path + ".mode", mode;
    if (!run_until("stat -c %a '" + unix_path(path) + "' > '" + unix_path(out) + "'", out + ".done") ||
        !testfs::read_file(out, mode))
        return "";
    DeleteFileA(out.c_str());
    return mode.substr(0, mode.find('\n'));
}

// `path` is a symbolic link, as the Unix side sees it.
inline bool is_symbolic_link(const std::string& path)
{
    std::string yes = path + ".islink";
    bool ran = run_until("{ test -L '" + unix_path(path) + "' && touch '" + unix_path(yes) + "'; true; }",
                         path + ".tested");
    bool link = testfs::exists(yes);
    DeleteFileA(yes.c_str());
    return ran && link;
}

// Removes the link `path` itself: under Wine, DeleteFileA would delete its target.
inline bool remove_link(const std::string& path)
{
    return run_until("rm '" + unix_path(path) + "'", path + ".removed");
}

}  // namespace unixshell

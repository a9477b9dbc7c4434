// The user's "Desktop" shell folder for the shortcut tests: read, set, removed, and Wine's own
// rewrite of it got out of the way first.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include <string>

namespace shellfolders {

const char KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Wine writes the Shell Folders values anew from User Shell Folders the first time a process
// initialises COM and the first time a link object resolves a path (measured with Wine 8), which
// would undo a value a test has just set. Doing both once, before setting anything, prevents it.
inline void settle()
{
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   (void**)&link))) {
        link->SetPath("C:\\windows\\notepad.exe");
        link->Release();
    }
    CoUninitialize();
}

inline bool get_desktop(std::string& value)
{
    char buf[MAX_PATH];
    DWORD cb = sizeof buf;
    if (RegGetValueA(HKEY_CURRENT_USER, KEY, "Desktop", RRF_RT_REG_SZ, nullptr, buf, &cb))
        return false;
    value = buf;
    return true;
}

// value NULL removes it.
inline void set_desktop(const char* value)
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KEY, 0, KEY_WRITE, &h))
        return;
    if (value)
        RegSetValueExA(h, "Desktop", 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
    else
        RegDeleteValueA(h, "Desktop");
    RegCloseKey(h);
}

// Settles the folders, remembers the Desktop value and puts it back at the end of the scope.
struct Saved
{
    std::string value;
    bool had;
    Saved() { settle(); had = get_desktop(value); }
    ~Saved() { set_desktop(had ? value.c_str() : nullptr); }
};

}  // namespace shellfolders

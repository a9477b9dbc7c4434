// The user's "Desktop" shell folder for the shortcut tests (or another one, such as "Programs"):
// read, set, removed, and Wine's own rewrite of it got out of the way first.
#pragma once
#include "shelllink.h"
#include "testfs.h"
#include <string>
#include <vector>

namespace shellfolders {

const char KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Wine rewrites Shell Folders from here (below), in any process of the prefix, at any time.
const char USER_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Wine writes the Shell Folders values anew from User Shell Folders the first time a process
// initialises COM and the first time a link object resolves a path (measured with Wine 8), which
// would undo a value a test has just set. Doing both once, before setting anything, prevents it
// in this process; set_desktop sets User Shell Folders too, so that another process's rewrite
// (Wine's desktop process, a driver) writes the same value.
inline void settle()
{
    shelllink::use([](IShellLinkA* link, IPersistFile*) { link->SetPath("C:\\windows\\notepad.exe"); });
}

inline bool get_value(const char* key, std::string& value, DWORD& type, const char* name = "Desktop")
{
    char buf[MAX_PATH];
    DWORD cb = sizeof buf;
    if (RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     &type, buf, &cb))
        return false;
    value = buf;
    return true;
}

inline bool get_desktop(std::string& value)
{
    DWORD type;
    return get_value(KEY, value, type);
}

// value NULL removes it.
inline void set_value(const char* key, const char* value, DWORD type = REG_SZ, const char* name = "Desktop")
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_WRITE, &h))
        return;
    if (value)
        RegSetValueExA(h, name, 0, type, (const BYTE*)value, (DWORD)strlen(value) + 1);
    else
        RegDeleteValueA(h, name);
    RegCloseKey(h);
}

// Sets the Shell Folders value, and the User Shell Folders one that Wine copies into it.
// NULL removes the Shell Folders value alone.
inline void set_folder(const char* name, const char* value)
{
    if (value)
        set_value(USER_KEY, value, REG_SZ, name);
    set_value(KEY, value, REG_SZ, name);
}

inline void set_desktop(const char* value) { set_folder("Desktop", value); }

// Every value of the Shell Folders key, to take the whole key away and put it back.
struct KeyBackup
{
    struct Value { std::string name; DWORD type; std::string data; };
    std::vector<Value> values;

    bool remove()
    {
        HKEY h;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, KEY, 0, KEY_READ, &h))
            return false;
        char name[16384];
        BYTE data[4096];
        for (DWORD i = 0;; ++i) {
            DWORD cchName = sizeof name, cbData = sizeof data, type;
            if (RegEnumValueA(h, i, name, &cchName, nullptr, &type, data, &cbData))
                break;
            values.push_back({name, type, std::string((char*)data, cbData)});
        }
        RegCloseKey(h);
        return RegDeleteKeyA(HKEY_CURRENT_USER, KEY) == ERROR_SUCCESS;
    }

    void restore()
    {
        HKEY h;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr))
            return;
        for (const Value& v : values)
            RegSetValueExA(h, v.name.c_str(), 0, v.type, (const BYTE*)v.data.data(), (DWORD)v.data.size());
        RegCloseKey(h);
    }
};

// Settles the folders, remembers both values of the folder and puts them back at the end of
// the scope.
struct Saved
{
    const char* name;
    std::string value, userValue;
    DWORD type = REG_SZ, userType = REG_EXPAND_SZ;
    bool had, hadUser;
    explicit Saved(const char* folderName = "Desktop") : name(folderName)
    {
        settle();
        had = get_value(KEY, value, type, name);
        hadUser = get_value(USER_KEY, userValue, userType, name);
    }
    ~Saved()
    {
        set_value(USER_KEY, hadUser ? userValue.c_str() : nullptr, userType, name);
        set_value(KEY, had ? value.c_str() : nullptr, type, name);
    }
};

// A fresh folder inside the user's profile for the test whose scratch folder is dir, named after
// it so that no two tests meet, and removed with all it holds at the end of the scope.
struct InProfile
{
    std::string path;
    explicit InProfile(const char* dir)
    {
        char profile[MAX_PATH] = "";
        GetEnvironmentVariableA("USERPROFILE", profile, MAX_PATH);
        std::string scratch = dir;
        path = testfs::join(profile, "tarv-" + scratch.substr(scratch.find_last_of('\\') + 1));
        testfs::make_dir(path);
    }
    ~InProfile() { testfs::remove_tree(path); }
};

// The folder moved into a fresh folder of its own name inside the user's profile for the scope,
// and put back at its end: the uninstaller takes shortcuts and program folders only in the
// shell's folders, and removes program folders only below a Programs folder that lies inside
// the user's own profile.
struct Moved : Saved
{
    InProfile parent;
    std::string path;
    Moved(const char* folderName, const char* dir)
        : Saved(folderName), parent(dir), path(testfs::fresh_dir(parent.path.c_str(), folderName))
    {
        set_folder(folderName, path.c_str());
    }
};

}  // namespace shellfolders

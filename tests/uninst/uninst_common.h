// What the uninstaller tests share: logs written by hand, the uninstaller's own texts, the
// registry, the private temporary folder its finishing copy goes to, and running it.
#pragma once
#include "check.h"
#include "testfs.h"
#include "boxdriver.h"
#include <objbase.h>
#include <shlobj.h>
#include <algorithm>

namespace uninst {

using namespace testfs;

const char UNINSTALL_KEY[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvello";
const char APP_PATHS_KEY[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tarvmain.exe";
const unsigned HKLM_ROOT = 0x80000002;

// The uninstaller's string ids (payload/uninst/UnInstRes.h).
enum { IDS_CAPTION = 1, IDS_CONFIRM, IDS_LOG_UNREADABLE, IDS_LOG_DAMAGED, IDS_CANNOT_START, IDS_REMOVED,
       IDS_NOT_ALL_REMOVED, IDS_NOT_ALL_REMOVED_END };

inline std::string le32(unsigned v) { return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)}; }

inline std::string record(unsigned kind, unsigned root, const std::string& text)
{
    return le32(kind) + le32(root) + le32((unsigned)text.size()) + text;
}

inline std::string encode(const std::vector<LogRecord>& records)
{
    std::string bytes;
    for (const LogRecord& r : records)
        bytes += record(r.kind, r.root, r.text);
    return bytes;
}

// A text of the given uninstaller, read from its string table.
inline std::string text_of(const std::string& exe, UINT id)
{
    HMODULE h = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    char buf[1024] = "";
    if (h) {
        LoadStringA(h, id, buf, sizeof buf);
        FreeLibrary(h);
    }
    return buf;
}

inline bool key_exists(const std::string& key)
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h))
        return false;
    RegCloseKey(h);
    return true;
}

inline bool create_key(const std::string& key)
{
    HKEY h;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr))
        return false;
    RegCloseKey(h);
    return true;
}

inline void delete_key_tree(const std::string& key) { RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str()); }

// The folder below the scratch folder that the uninstaller's processes take as TMP and TEMP,
// so that its finishing copy lands where the test can look.
inline std::string use_private_temp(const std::string& scratch)
{
    std::string tmp = fresh_dir(scratch.c_str(), "tmp");
    SetEnvironmentVariableA("TMP", tmp.c_str());
    SetEnvironmentVariableA("TEMP", tmp.c_str());
    return tmp;
}

inline std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)tolower(c); });
    return s;
}

// The files and folders the system is to delete at its next start: the names of the entries
// of that list (pairs of name and new name) whose new name is empty.
inline std::vector<std::string> pending_deletions()
{
    std::vector<std::string> names;
    static char buf[1 << 20];
    DWORD cb = sizeof buf;
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ, &h))
        return names;
    LONG r = RegQueryValueExA(h, "PendingFileRenameOperations", nullptr, nullptr, (BYTE*)buf, &cb);
    RegCloseKey(h);
    if (r)
        return names;
    const char* p = buf;
    const char* end = buf + cb;
    while (p < end && *p) {
        std::string name = p;
        p += name.size() + 1;
        std::string target = p < end ? p : "";
        p += target.size() + 1;
        if (!name.compare(0, 4, "\\??\\"))
            name = name.substr(4);
        if (target.empty())
            names.push_back(lower(name));
    }
    return names;
}

// After a run that went ahead: the finishing copy ran from a new folder of its own in the
// private temporary folder, and left itself and that folder to the next start. Cleans it up.
inline void check_finishing_copy(const std::string& tmp)
{
    std::vector<std::string> folders = list_dir(tmp);
    CHECK_EQ(folders.size(), 1u);
    if (folders.size() != 1)
        return;
    std::string folder = join(tmp, folders[0]);
    std::string copy = join(folder, "UnInst.exe");
    CHECK(list_dir(folder) == std::vector<std::string>{"UnInst.exe"});
    std::vector<std::string> pending = pending_deletions();
    auto at = [&](const std::string& path) {
        return std::find(pending.begin(), pending.end(), lower(path)) - pending.begin();
    };
    CHECK(at(copy) < (long)pending.size());
    CHECK(at(folder) < (long)pending.size());
    CHECK(at(copy) < at(folder));
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(folder.c_str());
}

// The file a shortcut starts.
inline std::string shortcut_target(const std::string& lnk)
{
    std::string target;
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
            wchar_t wide[MAX_PATH];
            MultiByteToWideChar(CP_ACP, 0, lnk.c_str(), -1, wide, MAX_PATH);
            char path[MAX_PATH];
            if (SUCCEEDED(file->Load(wide, STGM_READ)) && link->GetPath(path, MAX_PATH, nullptr, 0) == S_OK)
                target = path;
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return target;
}

// One box, with the uninstaller's caption, the given text and exactly the given buttons.
inline void check_box(const boxdriver::Box& box, const std::string& exe, const std::string& text,
                      std::set<int> buttons)
{
    CHECK(box.caption == text_of(exe, IDS_CAPTION));
    CHECK(box.text == text);
    if (box.text != text)
        printf("box text:\n%s\nexpected:\n%s\n", box.text.c_str(), text.c_str());
    CHECK(box.buttons == buttons);
}

// The final box's text when some items stay, each one a line.
inline std::string leftovers_text(const std::string& exe, const std::vector<std::string>& items)
{
    std::string text = text_of(exe, IDS_NOT_ALL_REMOVED) + "\n\n";
    for (const std::string& item : items)
        text += item + "\n";
    return text + "\n" + text_of(exe, IDS_NOT_ALL_REMOVED_END);
}

}  // namespace uninst

// What the uninstaller tests share: logs written by hand, the uninstaller's own texts, the
// registry, the temporary folders that its finishing copy goes to and must not go to, and
// running it.
#pragma once
#include "check.h"
#include "testfs.h"
#include "boxdriver.h"
#include "shelllink.h"
#include "UnInstRes.h"
#include <algorithm>
#include <set>
#include <aclapi.h>

namespace uninst {

using namespace testfs;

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

// What the handle says of a reparse point opened as itself, as Windows opens a junction: in the
// place of GetFileInformationByHandle, since Wine follows the link and gives its target's final
// path.
inline BOOL WINAPI information_of_a_junction(HANDLE h, LPBY_HANDLE_FILE_INFORMATION pInfo)
{
    BOOL bGot = GetFileInformationByHandle(h, pInfo);
    pInfo->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    return bGot;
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

// A string value of an HKLM key; an empty name is the default value.
inline bool set_string_value(const std::string& key, const std::string& name, const std::string& value)
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, &h))
        return false;
    LONG r = RegSetValueExA(h, name.empty() ? nullptr : name.c_str(), 0, REG_SZ, (const BYTE*)value.c_str(),
                            (DWORD)value.size() + 1);
    RegCloseKey(h);
    return r == ERROR_SUCCESS;
}

inline std::string string_value(const std::string& key, const std::string& name)
{
    char buf[1024] = "";
    DWORD cb = sizeof buf;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), name.empty() ? nullptr : name.c_str(), RRF_RT_REG_SZ, nullptr,
                     buf, &cb))
        return "";
    return buf;
}

// The two product keys as an installation into D writes them: the Uninstall entry names its
// uninstaller, quoted, and the App Paths entry its main program.
inline void register_product(const std::string& D)
{
    create_key(UNINSTALL_ENTRY_KEY);
    create_key(APP_PATHS_ENTRY_KEY);
    set_string_value(UNINSTALL_ENTRY_KEY, "DisplayName", "Tarvello");
    set_string_value(UNINSTALL_ENTRY_KEY, "UninstallString", "\"" + D + "\\UnInst.exe\"");
    set_string_value(APP_PATHS_ENTRY_KEY, "", D + "\\Tarvmain.exe");
}

// Where the finishing copies go: each into a new "~tu" folder of the system's temporary folder,
// whatever TMP and TEMP say. A test points TMP and TEMP at a folder of its own, where no copy may
// go, and notes the copies' folders in the system's folder already (a stopped run leaves its
// own), so that it sees its own runs' copies alone. Every test that runs the uninstaller holds
// the registry lock, and so no other test's copy comes meanwhile.
struct TempFolders
{
    std::string userTemp, systemTemp;
    std::set<std::string> before;

    // The copies' folders that have come since (full paths), and anything in the user's TEMP.
    std::vector<std::string> copies() const
    {
        std::vector<std::string> fresh;
        for (const std::string& name : list_dir(systemTemp)) {
            if (name.compare(0, 3, "~tu") == 0 && !before.count(name))
                fresh.push_back(join(systemTemp, name));
        }
        for (const std::string& name : list_dir(userTemp))
            fresh.push_back(join(userTemp, name));
        return fresh;
    }
};

inline TempFolders use_private_temp(const std::string& scratch)
{
    TempFolders folders;
    folders.userTemp = fresh_dir(scratch.c_str(), "tmp");
    SetEnvironmentVariableA("TMP", folders.userTemp.c_str());
    SetEnvironmentVariableA("TEMP", folders.userTemp.c_str());
    char windows[MAX_PATH] = "";
    GetSystemWindowsDirectoryA(windows, MAX_PATH);
    folders.systemTemp = join(windows, "Temp");
    for (const std::string& name : list_dir(folders.systemTemp))
        folders.before.insert(name);
    return folders;
}

inline std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)tolower(c); });
    return s;
}

// The system's list of renames to carry out at its next start: pairs of NT path and new
// name, an empty new name meaning a deletion.
struct PendingRename
{
    std::string name, target;
};

const char SESSION_MANAGER_KEY[] = "System\\CurrentControlSet\\Control\\Session Manager";
const char PENDING_RENAMES_VALUE[] = "PendingFileRenameOperations";

inline std::vector<PendingRename> read_pending_renames()
{
    std::vector<PendingRename> renames;
    std::vector<char> buf(1 << 20);
    DWORD cb = (DWORD)buf.size();
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SESSION_MANAGER_KEY, 0, KEY_READ, &h))
        return renames;
    LONG r = RegQueryValueExA(h, PENDING_RENAMES_VALUE, nullptr, nullptr, (BYTE*)buf.data(), &cb);
    RegCloseKey(h);
    const char* p = buf.data();
    const char* end = p + (r ? 0 : cb);
    while (p < end && *p) {
        PendingRename rename;
        rename.name = p;
        p += rename.name.size() + 1;
        if (p < end)
            rename.target = p;
        p += rename.target.size() + 1;
        renames.push_back(rename);
    }
    return renames;
}

inline void write_pending_renames(const std::vector<PendingRename>& renames)
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SESSION_MANAGER_KEY, 0, KEY_SET_VALUE, &h))
        return;
    std::string data;
    for (const PendingRename& r : renames)
        data += r.name + '\0' + r.target + '\0';
    if (renames.empty())
        RegDeleteValueA(h, PENDING_RENAMES_VALUE);
    else
        RegSetValueExA(h, PENDING_RENAMES_VALUE, 0, REG_MULTI_SZ, (const BYTE*)data.data(), (DWORD)data.size() + 1);
    RegCloseKey(h);
}

// Where the deletion of `path` stands in the list, or -1.
inline int pending_deletion(const std::vector<PendingRename>& renames, const std::string& path)
{
    for (size_t i = 0; i < renames.size(); ++i) {
        if (renames[i].target.empty() && lower(renames[i].name) == lower("\\??\\" + path))
            return (int)i;
    }
    return -1;
}

// The folder's DACL has an entry for Everyone. Wine keeps a DACL only as far as the Unix mode
// can hold it, and grants Everyone what the mode gives others: a folder made with a DACL for
// SYSTEM and the administrators alone has none, one made with its parent's has.
inline bool grants_everyone(const std::string& path)
{
    PACL pDacl = nullptr;
    PSECURITY_DESCRIPTOR pSd = nullptr;
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &pDacl,
                              nullptr, &pSd) != ERROR_SUCCESS)
        return true;
    BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD cb = sizeof everyone;
    CreateWellKnownSid(WinWorldSid, nullptr, everyone, &cb);
    bool granted = false;
    for (DWORD i = 0; pDacl && i < pDacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* pAce = nullptr;
        if (GetAce(pDacl, i, (void**)&pAce) && pAce->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
            EqualSid(&pAce->SidStart, everyone))
            granted = true;
    }
    LocalFree(pSd);
    return granted;
}

// After a run that went ahead: the finishing copy ran from a new folder of its own in the
// system's temporary folder, none in the user's, and left itself, then that folder, to the next
// start. Removes both, and their entries, so that the shared prefix does not collect them.
inline void check_finishing_copy_at(check::Site at, const TempFolders& temp)
{
    std::vector<std::string> folders = temp.copies();
    CHECK_EQ_AT(folders.size(), 1u, at);
    if (folders.size() != 1)
        return;
    std::string folder = folders[0];
    CHECK_EQ_AT(folder.compare(0, temp.systemTemp.size(), temp.systemTemp), 0, at);
    std::string copy = join(folder, "UnInst.exe");
    CHECK_EQ_AT(list_dir(folder), std::vector<std::string>{"UnInst.exe"}, at);
    CHECK_AT(!grants_everyone(folder), at);

    std::vector<PendingRename> renames = read_pending_renames();
    int nCopy = pending_deletion(renames, copy);
    int nFolder = pending_deletion(renames, folder);
    CHECK_AT(nCopy >= 0 && nFolder > nCopy, at);
    if (nCopy >= 0 && nFolder > nCopy) {
        renames.erase(renames.begin() + nFolder);
        renames.erase(renames.begin() + nCopy);
        write_pending_renames(renames);
    }
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(folder.c_str());
}
#define check_finishing_copy(...) check_finishing_copy_at(HERE, __VA_ARGS__)

// The final box's text when some items stay, each one a line.
inline std::string leftovers_text(const std::string& exe, const std::vector<std::string>& items)
{
    std::string text = text_of(exe, IDS_NOT_ALL_REMOVED) + "\n\n";
    for (const std::string& item : items)
        text += item + "\n";
    return text + "\n" + text_of(exe, IDS_NOT_ALL_REMOVED_END);
}

// A box that a run must show: its text (empty: any) and exactly its buttons.
struct ExpectedBox
{
    std::string text;
    std::set<int> buttons;
};

inline ExpectedBox confirm_box(const std::string& exe) { return {text_of(exe, IDS_CONFIRM), {IDYES, IDNO}}; }
inline ExpectedBox message_box(const std::string& exe, UINT id) { return {text_of(exe, id), {IDOK}}; }
inline ExpectedBox leftovers_box(const std::string& exe, const std::vector<std::string>& items)
{
    return {leftovers_text(exe, items), {IDOK}};
}

// Runs the uninstaller `exe` (its texts are those of the built one, `builtExe`), answering
// its boxes with `answers`, and checks that it ended after exactly the `expected` boxes.
inline boxdriver::Run run_uninstaller_at(check::Site at, const std::string& builtExe, const std::string& exe,
                                         const std::vector<int>& answers, const std::vector<ExpectedBox>& expected,
                                         const std::string& args = "", bool inheritHandles = false,
                                         bool utf8 = false)
{
    boxdriver::Run run = boxdriver::run(exe, answers, args, inheritHandles, 2 * wait::DEADLINE_MS, utf8);
    CHECK_AT(run.ended, at);
    CHECK_EQ_AT(run.boxes.size(), expected.size(), at);
    for (size_t i = 0; i < run.boxes.size() && i < expected.size(); ++i) {
        CHECK_EQ_AT(run.boxes[i].caption, text_of(builtExe, IDS_CAPTION), at);
        if (!expected[i].text.empty())
            CHECK_EQ_AT(run.boxes[i].text, expected[i].text, at);
        CHECK_EQ_AT(run.boxes[i].buttons, expected[i].buttons, at);
    }
    return run;
}
#define run_uninstaller(...) run_uninstaller_at(HERE, __VA_ARGS__)

}  // namespace uninst

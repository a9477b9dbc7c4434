// Shell links (.lnk files) as the tests read and write them: through the system's own link
// object, with COM up only while one is in use.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <string>

namespace shelllink {

// Runs fn(IShellLinkA*, IPersistFile*) on a new link object; false when none could be made.
template <class F> bool use(F fn)
{
    bool made = false;
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link)) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
        made = true;
        fn(link, file);
    }
    if (file)
        file->Release();
    if (link)
        link->Release();
    CoUninitialize();
    return made;
}

inline std::wstring wide(const std::string& s)
{
    WCHAR w[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, w, MAX_PATH);
    return w;
}

struct Link
{
    bool loaded = false;
    std::string target;   // the file it starts, as the system resolves it
    std::string rawPath;  // the path as saved
    std::string description, workingDir;
    WORD hotkey = 0xFFFF;
};

inline Link read(const std::string& lnk)
{
    Link l;
    use([&](IShellLinkA* link, IPersistFile* file) {
        if (file->Load(wide(lnk).c_str(), STGM_READ) != S_OK)
            return;
        // Room for a path of MAX_PATH - 1 characters in bytes: two a character in code page 932.
        char buf[3 * MAX_PATH];
        l.loaded = true;
        if (link->GetPath(buf, sizeof buf, nullptr, 0) == S_OK)
            l.target = buf;
        if (link->GetPath(buf, sizeof buf, nullptr, SLGP_RAWPATH) == S_OK)
            l.rawPath = buf;
        if (SUCCEEDED(link->GetDescription(buf, sizeof buf)))
            l.description = buf;
        if (SUCCEEDED(link->GetWorkingDirectory(buf, sizeof buf)))
            l.workingDir = buf;
        link->GetHotkey(&l.hotkey);
    });
    return l;
}

// Saves a link at `lnk` that starts `target`, as the installation's shortcuts do.
inline bool write(const std::string& lnk, const std::string& target)
{
    bool saved = false;
    use([&](IShellLinkA* link, IPersistFile* file) {
        saved = SUCCEEDED(link->SetPath(target.c_str())) && file->Save(wide(lnk).c_str(), TRUE) == S_OK;
    });
    return saved;
}

}  // namespace shelllink

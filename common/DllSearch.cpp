#include "DllSearch.h"

typedef BOOL(WINAPI* SetDefaultDllDirectoriesProc)(DWORD dwDirectoryFlags);

void RestrictDllSearch()
{
    // SetDefaultDllDirectories exists from Windows 8, and on Windows 7 only with the 2011
    // loader update (KB2533623); without it, taking the current directory out of the search
    // is what is left.
    auto pfnSetDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                               "SetDefaultDllDirectories")));
    if (pfnSetDefaultDllDirectories)
        pfnSetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    else
        SetDllDirectoryA("");
}

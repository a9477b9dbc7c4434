#include "SystemLibrary.h"

typedef BOOL(WINAPI* SetDefaultDllDirectoriesProc)(DWORD dwDirectoryFlags);

void AfxRestrictDllSearch()
{
    // SetDefaultDllDirectories exists from Windows 8 and on Windows 7 with KB2533623.
    auto pfnSetDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                               "SetDefaultDllDirectories")));
    if (pfnSetDefaultDllDirectories)
        pfnSetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    else
        SetDllDirectoryA("");   // at least takes the current directory out of the search
}

HMODULE AfxLoadSystemLibrary(const char* pszFileName)
{
    char szPath[MAX_PATH];
    UINT cch = GetSystemDirectoryA(szPath, MAX_PATH);
    if (cch == 0 || cch + 1 + lstrlenA(pszFileName) >= MAX_PATH)
        return nullptr;
    szPath[cch] = '\\';
    lstrcpyA(szPath + cch + 1, pszFileName);
    // The altered search order looks for the DLL's dependencies in its own folder first and
    // never in the program's, also where SetDefaultDllDirectories is missing.
    return LoadLibraryExA(szPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

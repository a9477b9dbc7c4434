#include "SystemLibrary.h"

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

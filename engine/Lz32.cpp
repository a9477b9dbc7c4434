#include "Lz32.h"

static const char s_szLz32Name[] = "\\lz32.dll";

static HMODULE Lz32LoadFromSystemDirectory()
{
    char szPath[MAX_PATH];
    UINT cch = GetSystemDirectoryA(szPath, MAX_PATH);
    if (cch == 0 || cch + sizeof s_szLz32Name > MAX_PATH)
        return NULL;
    lstrcpyA(szPath + cch, s_szLz32Name);
    return LoadLibraryA(szPath);
}

const Lz32Api* GetLz32Api()
{
    static Lz32Api s_api;
    static BOOL s_bLoaded = FALSE;
    if (s_bLoaded)
        return &s_api;
    HMODULE hLz32 = Lz32LoadFromSystemDirectory();
    if (hLz32 == NULL)
        return NULL;
    s_api.pfnLZOpenFileA = (INT(WINAPI*)(LPSTR, LPOFSTRUCT, WORD))(void*)GetProcAddress(hLz32, "LZOpenFileA");
    s_api.pfnLZCopy = (LONG(WINAPI*)(INT, INT))(void*)GetProcAddress(hLz32, "LZCopy");
    s_api.pfnLZClose = (VOID(WINAPI*)(INT))(void*)GetProcAddress(hLz32, "LZClose");
    if (!s_api.pfnLZOpenFileA || !s_api.pfnLZCopy || !s_api.pfnLZClose) {
        FreeLibrary(hLz32);
        return NULL;
    }
    s_bLoaded = TRUE;
    return &s_api;
}

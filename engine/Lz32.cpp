#include "Lz32.h"
#include "SystemLibrary.h"

Lz32Api* GetLz32Api()
{
    static Lz32Api s_api;
    static BOOL s_bLoaded = FALSE;
    if (s_bLoaded)
        return &s_api;
    HMODULE hLz32 = AfxLoadSystemLibrary("lz32.dll");
    if (hLz32 == NULL)
        return NULL;
    s_api.pfnLZInit = (INT(WINAPI*)(INT))(void*)GetProcAddress(hLz32, "LZInit");
    s_api.pfnLZCopy = (LONG(WINAPI*)(INT, INT))(void*)GetProcAddress(hLz32, "LZCopy");
    s_api.pfnLZClose = (VOID(WINAPI*)(INT))(void*)GetProcAddress(hLz32, "LZClose");
    if (!s_api.pfnLZInit || !s_api.pfnLZCopy || !s_api.pfnLZClose) {
        FreeLibrary(hLz32);
        return NULL;
    }
    s_bLoaded = TRUE;
    return &s_api;
}

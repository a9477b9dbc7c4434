// A stand-in for a system DLL, planted beside a copy of Setup.exe: when it is loaded it
// records that by creating "<its own path>.loaded".
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved)
{
    (void)pReserved;
    if (dwReason == DLL_PROCESS_ATTACH) {
        char szPath[MAX_PATH + 8];
        DWORD cch = GetModuleFileNameA(hInstance, szPath, MAX_PATH);
        if (cch > 0 && cch < MAX_PATH) {
            lstrcatA(szPath, ".loaded");
            CloseHandle(CreateFileA(szPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        }
    }
    return TRUE;
}

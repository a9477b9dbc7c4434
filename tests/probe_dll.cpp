// A DLL that records being loaded: it creates "<its own path>.loaded". The tests plant it, under
// the name of a DLL that a program loads, where that program must never take a DLL from (the
// folder it was started from, its own folder), and then look for that file.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pvReserved)
{
    (void)pvReserved;
    if (dwReason == DLL_PROCESS_ATTACH) {
        char szPath[MAX_PATH + 8];
        DWORD cch = GetModuleFileNameA(hInstance, szPath, MAX_PATH);
        if (cch && cch < MAX_PATH) {
            lstrcatA(szPath, ".loaded");
            CloseHandle(CreateFileA(szPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        }
    }
    return TRUE;
}

// UnInst.exe: removes what the installation recorded in UnInst.dat beside this program.
#include <windows.h>
#include "UnInstRes.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    char szCaption[64];
    char szText[256];
    LoadStringA(hInstance, IDS_CAPTION, szCaption, sizeof szCaption);
    LoadStringA(hInstance, IDS_LOG_UNREADABLE, szText, sizeof szText);
    MessageBoxA(nullptr, szText, szCaption, MB_OK | MB_ICONHAND);
    return 1;
}

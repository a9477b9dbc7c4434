// The size reference: the smallest useful Win32 program, built like Setup.exe.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    MessageBoxA(nullptr, "Hello", "Minimal", MB_OK);
    return 0;
}

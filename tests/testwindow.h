// A top-level window of the test's own, of its own class: not message-only, so that
// HWND_BROADCAST reaches it, and a foreground window where the test needs one.
#pragma once
#include <windows.h>

inline HWND create_test_window(const char* pszClass, WNDPROC pfnProc, DWORD dwStyle = WS_POPUP, int nSize = 1)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = pfnProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = pszClass;
    RegisterClassA(&wc);
    return CreateWindowA(pszClass, pszClass, dwStyle, 0, 0, nSize, nSize, nullptr, nullptr, wc.hInstance, nullptr);
}

// Registry calls of RegisterProduct, reached through pointers that start as the system's own.
// Only tests change them, to fail a call that the system's registry cannot be made to fail, or
// to end the program right before one; the product never does.
#pragma once
#include <windows.h>

typedef LONG(WINAPI* RegCreateKeyExAProc)(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM,
                                          LPSECURITY_ATTRIBUTES, PHKEY, LPDWORD);
typedef LONG(WINAPI* RegSetValueExAProc)(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD);

extern RegCreateKeyExAProc g_pfnRegCreateKeyExA;
extern RegSetValueExAProc g_pfnRegSetValueExA;

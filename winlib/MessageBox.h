// AfxMessageBox: a string-table message in a box captioned with the application's name,
// owned by the active window.
#pragma once
#include <windows.h>

// Returns the button pressed (IDOK, IDYES, ...).
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK);

// For tests only: when set, AfxMessageBox calls this instead of showing a box and returns
// its result. The product never sets it.
typedef int (*AfxMessageBoxHook)(UINT nIDPrompt, UINT nType, const char* pszText,
                                 const char* pszCaption, HWND hwndOwner);
extern AfxMessageBoxHook g_pfnAfxMessageBoxHook;

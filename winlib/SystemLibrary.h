// Loading DLLs without ever taking one from the program's own folder. A setup program is
// started from wherever it was downloaded, and a DLL planted there must not be loaded.
#pragma once
#include <windows.h>

// Loads pszFileName ("lz32.dll") from the system directory by its full path; its own
// dependencies are searched from there too. Null when it cannot be loaded.
HMODULE AfxLoadSystemLibrary(const char* pszFileName);

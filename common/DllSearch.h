// Where the programs may load DLLs from. The setup program starts from wherever it was
// downloaded, the uninstaller from the installation folder and then from a temporary copy:
// none of those folders is trusted to hold DLLs, so a DLL planted there must not be loaded.
// Plain Win32, for the uninstaller as well as for the setup program.
#pragma once
#include <windows.h>

// Restricts the process's DLL search to the system directory. Each program's entry calls it
// before anything else runs; the programs' static imports are all known DLLs.
void RestrictDllSearch();

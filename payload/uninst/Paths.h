// Path helpers of the uninstaller. Every path fits a MAX_PATH buffer with its terminator;
// a helper that would overflow one fails instead.
#pragma once
#include <windows.h>

// pszOut = pszDir + "\" + pszName. FALSE when the result would not fit.
BOOL PathJoin(char* pszOut, const char* pszDir, const char* pszName);

// The folder part of a full path, without its trailing backslash. FALSE without a backslash.
BOOL PathGetFolder(char* pszOut, const char* pszPath);

// "X:\..." or "\\server\...": the only forms the installation writes.
BOOL PathIsAbsolute(const char* pszPath);

// The program's own full path. FALSE when it does not fit.
BOOL PathOfThisProgram(char* pszOut);

// Path helpers of the uninstaller. A path holds fewer than MAX_PATH characters, as the file
// functions count them; its bytes in the ANSI code page, with the terminator, fit a buffer of
// PATH_CAPACITY. A helper whose result would not fit fails instead.
#pragma once
#include <windows.h>

// A character takes up to two bytes in the double-byte code pages, and three in UTF-8.
const int PATH_CAPACITY = 3 * MAX_PATH;

// The characters that cb bytes of ANSI text hold.
int PathCharCount(const char* pch, int cb);

// pszOut = pszDir + "\" + pszName. FALSE when the result would not fit.
BOOL PathJoin(char* pszOut, const char* pszDir, const char* pszName);

// The folder part of a full path, without its trailing backslash. FALSE without a backslash.
BOOL PathGetFolder(char* pszOut, const char* pszPath);

// The last component: what follows the last backslash.
const char* PathGetName(const char* pszPath);

// "X:\..." or "\\server\...": the only forms the installation writes.
BOOL PathIsAbsolute(const char* pszPath);

// The program's own full path. FALSE when it does not fit.
BOOL PathOfThisProgram(char* pszOut);

// The one form in which the uninstaller compares and removes paths: the system's full path,
// with "." and ".." resolved and short names expanded as far as the path exists. FALSE for a
// path that has no such form or that could name something else than it seems: a relative
// path, a device or "\\?\" path, a stream (a colon after the drive), a character that no file
// name may hold, an empty component, or a component that ends in a dot or a space.
BOOL PathCanonicalize(char* pszOut, const char* pszPath);

// Two canonical paths, or two names, are the same without regard to case.
BOOL PathEqual(const char* psz1, const char* psz2);

// The canonical folder pszDir is the canonical path pszPath itself or a folder above it.
BOOL PathIsSameOrAncestor(const char* pszDir, const char* pszPath);

// Path helpers of both programs, on which the log's rules rest. A path holds fewer than
// MAX_PATH characters, as the file functions count them; its bytes in the ANSI code page, with
// the terminator, fit a buffer of PATH_CAPACITY. A helper whose result would not fit fails
// instead.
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

// What keeps a path's text from the one form below, checked on the text alone, in this order.
enum PathFault
{
    PATH_IN_FORM,       // in the form
    PATH_DEVICE_FORM,   // "\\?\" or "\\.\": past the system's checks, to devices
    PATH_STREAM,        // a colon anywhere but after the drive letter: a stream
    PATH_NOT_IN_FORM,   // not "X:\..." nor "\\server\...", an empty component, a component that
                        // ends in a dot or a space, or a character no file name may hold
};
PathFault PathCheckForm(const char* pszPath);

// The one form in which the uninstaller compares and removes paths: the system's full path
// (GetFullPathNameA: "." and ".." resolved, "/" read as "\", a component's last dot and the
// last component's trailing dots and spaces dropped, as the file system drops them), with short
// names expanded as far as the path exists, and then in the form PathCheckForm asks for. FALSE
// for a path that is not absolute, a device form or a stream, whose full path does not fit, or
// whose full path is not in that form (a middle component that ends in a space, a character no
// file name may hold). So "X:\A\Readme.txt." becomes "X:\A\Readme.txt", while a log
// record, which must be its own canonical form already, is refused for that dot (CheckedLog.h).
BOOL PathCanonicalize(char* pszOut, const char* pszPath);

// pszPath lies on a drive, or on the same server share ("\\server\share") as pszFolder. It
// compares the text only, so that nothing reaches a server that a path names.
BOOL PathIsOnShareOf(const char* pszPath, const char* pszFolder);

// Two canonical paths, or two names, are the same without regard to case.
BOOL PathEqual(const char* psz1, const char* psz2);

// The canonical folder pszDir is the canonical path pszPath itself or a folder above it.
BOOL PathIsSameOrAncestor(const char* pszDir, const char* pszPath);

// The finishing copy. A running program's file cannot be deleted, and the uninstaller is one
// of the files it removes; so, once the user has confirmed, it copies itself into a new
// private temporary folder, starts that copy and ends. The copy waits for the original
// process to end, removes everything (the original's file and folder included), and leaves
// its own file and folder to be deleted when the system next starts.
#pragma once
#include <windows.h>

// In the original: starts the copy, handing it the original's process (an inherited handle)
// and the original's full path on its command line. FALSE when no copy could be started;
// nothing is left behind then.
BOOL StartFinishingCopy(const char* pszProgramPath);

// In the copy: TRUE when the command line is the one StartFinishingCopy gives: a process
// handle and the original's canonical program path (a PATH_CAPACITY buffer), which names the
// product's uninstaller.
BOOL ParseFinishingCommandLine(HANDLE* phOriginal, char* pszProgramPath);

// In the copy: TRUE once hOriginal, the process that started this copy, has ended. A handle
// to any other process, this one included, or one that does not end in time, is refused.
BOOL WaitForOriginal(HANDLE hOriginal);

// In the copy: its own file, then its folder, go at the next system start.
void ScheduleOwnDeletion();

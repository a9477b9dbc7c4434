// The finishing copy. A running program's file cannot be deleted, and the uninstaller is one
// of the files it removes; so, once the user has confirmed, it copies itself into a new
// private folder in the system's temporary folder (the Windows folder's "Temp", never the
// user's TEMP), starts that copy and ends. The copy waits for the original
// process to end, removes everything (the original's file and folder included), and leaves
// its own file and folder to be deleted when the system next starts.
//
// The system's temporary folder lets the user's unelevated programs in as well, so nothing of the
// copy is left open to them: its folder lets only SYSTEM and the administrators in and is
// held open against renaming, and the copy is held open against writing and deleting, and
// compared with what was written, until its process exists.
#pragma once
#include <windows.h>

// The finishing folder's security descriptor: SYSTEM and the administrators have full control
// of the folder and of what it holds, and nothing is inherited from the folder above.
const char* GetFinishingFolderSddl();

// Called with the copy's path once it is written, before it is held: a test's way to be the
// watcher that wins that moment. Null in the program.
typedef void (*CopyWrittenProc)(const WCHAR* pwszCopyPath);
extern CopyWrittenProc g_pfnCopyWritten;

// In the original: starts the copy, handing it the original's process (an inherited handle)
// and the original's full path on its command line. FALSE when no copy could be started;
// nothing is left behind then.
BOOL StartFinishingCopy(const char* pszProgramPath);

// In the copy: TRUE when the command line is the one StartFinishingCopy gives: a process
// handle and the original's canonical program path (a PATH_CAPACITY buffer), which must hold
// in the ANSI code page exactly.
BOOL ParseFinishingCommandLine(HANDLE* phOriginal, char* pszProgramPath);

// In the copy: TRUE once hOriginal, the process that started this copy, has ended. A handle
// to any other process, this one included, or one that does not end in time, is refused.
BOOL WaitForOriginal(HANDLE hOriginal);

// In the copy: its own file, then its folder, go at the next system start.
void ScheduleOwnDeletion();

// The moments at which the uninstall log on disk is whole and up to date: after each record and
// after each stage of the installation. The pointer starts null, and the product leaves it so;
// only tests set it, to end the process at one of these moments as a crash or a power cut would,
// or to read the file through the log's own handle (INVALID_HANDLE_VALUE while it has no file).
#pragma once
#include <windows.h>

typedef void (*LogCheckpointProc)(HANDLE hLogFile);

extern LogCheckpointProc g_pfnLogCheckpoint;

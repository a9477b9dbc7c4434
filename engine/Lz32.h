// LZ32, the system's LZ expansion library, which reads the SZDD files of the payload.
// It is loaded at run time from the system directory by its full path, never imported and
// never searched for: a Setup.exe started from a download folder must not load an lz32.dll
// that someone placed beside it.
#pragma once
#include <windows.h>

struct Lz32Api
{
    INT(WINAPI* pfnLZInit)(INT hFile);                 // takes the file over; negative: failure
    LONG(WINAPI* pfnLZCopy)(INT hSource, INT hDest);   // negative: failure
    VOID(WINAPI* pfnLZClose)(INT hFile);
};

// The library's functions, loaded on first use and kept for the process; NULL when the
// library or one of its functions cannot be had. The product only calls them; a test puts a
// function in the table's place to make the system's copy fail, since every file that the
// stage writes is checked and no link to a full device may stand in for one.
Lz32Api* GetLz32Api();

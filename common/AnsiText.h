// The program's paths in the ANSI code page, only where that code page holds them exactly.
#pragma once
#include <windows.h>

// The longest text either direction takes, terminator included: a command line of two paths.
const int ANSI_TEXT_CAPACITY = 1024;

// pszOut (cbOut bytes) = pwsz (fewer than ANSI_TEXT_CAPACITY characters) in the ANSI code page. FALSE when any character has no exact
// form there: a best fit ("T" for a fullwidth "T") or the default character would name
// another file than the one meant.
BOOL WideToAnsiExactly(const WCHAR* pwsz, char* pszOut, int cbOut);

// pwszOut (cchOut characters) = psz from the ANSI code page. FALSE for bytes that are no
// character there.
BOOL AnsiToWide(const char* psz, WCHAR* pwszOut, int cchOut);

#include "AnsiText.h"

BOOL WideToAnsiExactly(const WCHAR* pwsz, char* pszOut, int cbOut)
{
    // UTF-8 takes neither the flag nor the used-default pointer (the call fails with them), and
    // holds every character anyway; the round trip below still proves it.
    UINT nCodePage = GetACP();
    BOOL bDefaultUsed = FALSE;
    BOOL* pbDefaultUsed = nCodePage == CP_UTF8 ? nullptr : &bDefaultUsed;
    DWORD dwFlags = nCodePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    if (!WideCharToMultiByte(CP_ACP, dwFlags, pwsz, -1, pszOut, cbOut, nullptr, pbDefaultUsed) || bDefaultUsed)
        return FALSE;
    // The way back must give every character as it was.
    WCHAR wszBack[ANSI_TEXT_CAPACITY];
    int cchBack = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, pszOut, -1, wszBack, ANSI_TEXT_CAPACITY);
    int cch = lstrlenW(pwsz) + 1;
    return cchBack == cch && CompareStringOrdinal(wszBack, cch, pwsz, cch, FALSE) == CSTR_EQUAL;
}

BOOL AnsiToWide(const char* psz, WCHAR* pwszOut, int cchOut)
{
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, psz, -1, pwszOut, cchOut) != 0;
}

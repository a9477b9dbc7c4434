#include "RegistryValue.h"
#include "Paths.h"

BOOL RegReadStringValue(HKEY hRoot, const char* pszKey, const char* pszValue, CString& strValue)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return FALSE;
    // Room for a path of MAX_PATH - 1 characters in any ANSI code page, and no more, as the
    // uninstaller's rules read the shell folders: a longer value is not read by either.
    char szData[PATH_CAPACITY];
    DWORD cbData = sizeof szData - 1;
    LONG lResult = RegQueryValueExA(hKey, pszValue, nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(szData), &cbData);
    RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS)
        return FALSE;
    int nLength = 0;
    while (nLength < (int)cbData && szData[nLength])
        ++nLength;
    strValue = CString(szData, nLength);
    return TRUE;
}

/*
 * Opens the key, queries the value into a stack buffer and passes on only the text before its
 * first NUL.
 */
#include "RegistryValue.h"

BOOL RegReadStringValue(HKEY hRoot, const char* pszKey, const char* pszValue, CString& strValue)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return FALSE;
    char szData[MAX_PATH];
    DWORD cbData = sizeof szData;
    LONG lResult = RegQueryValueExA(hKey, pszValue, nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(szData), &cbData);
    RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS)
        return FALSE;
    // cbData counts stored bytes: "C:\" kept with its NUL is 4, giving length 3.
    int nLength = 0;
    while (nLength < (int)cbData && szData[nLength])
        ++nLength;
    strValue = CString(szData, nLength);
    return TRUE;
}

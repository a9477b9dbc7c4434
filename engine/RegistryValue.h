// Reading the folder paths that the system keeps as registry strings.
#pragma once
#include <windows.h>
#include "String.h"

// Reads the string value pszValue of key pszKey under hRoot, of at most PATH_CAPACITY - 1 bytes
// (common/Paths.h), up to its first NUL (a value that fills the buffer may carry none). FALSE,
// with strValue unchanged, when the key does not open or the value cannot be read.
BOOL RegReadStringValue(HKEY hRoot, const char* pszKey, const char* pszValue, CString& strValue);

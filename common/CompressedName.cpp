/*
 * Swaps one byte in place; an empty string stays empty.
 */
#include "CompressedName.h"
#include <windows.h>

void MakeCompressedName(char* pszPath)
{
    int cch = lstrlenA(pszPath);
    if (cch > 0)
        pszPath[cch - 1] = '_';
}

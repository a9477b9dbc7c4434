// What an installation of the product makes, by name: the only things the uninstaller removes.
#pragma once
#include <windows.h>
#include "ProductNames.h"

const int PRODUCT_FILE_COUNT = PRODUCT_FILE_ROWS;

// The name of installed file nIndex (0 to PRODUCT_FILE_COUNT - 1).
const char* GetProductFileName(int nIndex);

// pszName is the name of one of the shortcut files the installation saves.
BOOL IsProductShortcutName(const char* pszName);

// pszKey is one of the two keys below HKEY_LOCAL_MACHINE that the installation makes.
BOOL IsProductKey(const char* pszKey);

// The canonical pszPath names an installed file in the canonical folder pszProductFolder.
BOOL IsProductFile(const char* pszPath, const char* pszProductFolder);

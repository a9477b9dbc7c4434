#include "ProductItems.h"
#include "ProductNames.h"
#include "Paths.h"

static const char* const s_rgszFiles[PRODUCT_FILE_COUNT] = {
    PRODUCT_MAIN_FILE, PRODUCT_HELP_FILE, PRODUCT_HELP_INDEX_FILE, PRODUCT_UNINSTALLER_FILE, PRODUCT_README_FILE,
};

static const char* const s_rgszShortcuts[] = {
    SHORTCUT_MAIN_NAME SHORTCUT_EXTENSION,
    SHORTCUT_HELP_NAME SHORTCUT_EXTENSION,
    SHORTCUT_UNINSTALL_NAME SHORTCUT_EXTENSION,
    SHORTCUT_README_NAME SHORTCUT_EXTENSION,
};

static const char* const s_rgszKeys[] = {UNINSTALL_ENTRY_KEY, APP_PATHS_ENTRY_KEY};

template <int N>
static BOOL IsOneOf(const char* pszName, const char* const (&rgszNames)[N])
{
    for (const char* pszKnown : rgszNames) {
        if (PathEqual(pszName, pszKnown))
            return TRUE;
    }
    return FALSE;
}

const char* GetProductFileName(int nIndex)
{
    return s_rgszFiles[nIndex];
}

static BOOL IsProductFileName(const char* pszName)
{
    return IsOneOf(pszName, s_rgszFiles);
}

BOOL IsProductShortcutName(const char* pszName)
{
    return IsOneOf(pszName, s_rgszShortcuts);
}

BOOL IsProductKey(const char* pszKey)
{
    return IsOneOf(pszKey, s_rgszKeys);
}

BOOL IsProductFile(const char* pszPath, const char* pszProductFolder)
{
    char szFolder[PATH_CAPACITY];
    return PathGetFolder(szFolder, pszPath) && PathEqual(szFolder, pszProductFolder) &&
           IsProductFileName(PathGetName(pszPath));
}

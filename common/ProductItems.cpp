/*
 * Expands the PRODUCT_FILES list once into file names and once into shortcut names; the tests are
 * linear searches of these tables that ignore case.
 */
#include "ProductItems.h"
#include "ProductNames.h"
#include "Paths.h"

#define PRODUCT_ITEMS_FILE(id, name) name,
#define PRODUCT_ITEMS_FILE_WITH_SHORTCUT(id, name, shortcut) name,
static const char* const s_rgszFiles[PRODUCT_FILE_COUNT] = {
    PRODUCT_FILES(PRODUCT_ITEMS_FILE, PRODUCT_ITEMS_FILE_WITH_SHORTCUT)
};
#undef PRODUCT_ITEMS_FILE
#undef PRODUCT_ITEMS_FILE_WITH_SHORTCUT

// Expands to nothing, so a file without a shortcut takes no slot in the table.
#define PRODUCT_ITEMS_NO_SHORTCUT(id, name)
#define PRODUCT_ITEMS_SHORTCUT(id, name, shortcut) shortcut SHORTCUT_EXTENSION,
static const char* const s_rgszShortcuts[] = {
    PRODUCT_FILES(PRODUCT_ITEMS_NO_SHORTCUT, PRODUCT_ITEMS_SHORTCUT)
};
#undef PRODUCT_ITEMS_NO_SHORTCUT
#undef PRODUCT_ITEMS_SHORTCUT

static const char* const s_rgszKeys[] = {UNINSTALL_ENTRY_KEY, APP_PATHS_ENTRY_KEY};

// N is deduced from the array, so the loop always covers the whole table.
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
    // The folder must be the same, not just an ancestor: with X:\P as product folder, a file in
    // X:\P\Sub fails. PathGetFolder comes first because it fills szFolder.
    return PathGetFolder(szFolder, pszPath) && PathEqual(szFolder, pszProductFolder) &&
           IsProductFileName(PathGetName(pszPath));
}

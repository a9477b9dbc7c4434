// System registration: the entry in the list of removable programs and the main program's
// application path, both under HKEY_LOCAL_MACHINE and both logged for the uninstaller.
#include "SetupApp.h"
#include "SetupChoices.h"
#include "Product.h"
#include "UninstallLogFormat.h"
#include "RegistryHooks.h"

RegCreateKeyExAProc g_pfnRegCreateKeyExA = RegCreateKeyExA;
RegSetValueExAProc g_pfnRegSetValueExA = RegSetValueExA;

// Creates the key, or opens it when an earlier installation left it; logs it either way,
// before it is created, so that the uninstaller removes it.
static BOOL RegCreateLoggedKey(CSetupApp& app, const CString& strPath, HKEY* phKey)
{
    app.WriteLogRecord(LOG_REGKEY, LOG_ROOT_HKLM, strPath);
    DWORD dwDisposition;
    if (g_pfnRegCreateKeyExA(HKEY_LOCAL_MACHINE, strPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_WRITE, nullptr, phKey, &dwDisposition) != ERROR_SUCCESS) {
        app.CutBackLogRecord();
        return FALSE;
    }
    return TRUE;
}

// pszName NULL sets the key's default value. The size counts the terminating NUL.
static BOOL RegSetString(HKEY hKey, const char* pszName, const CString& strData)
{
    return g_pfnRegSetValueExA(hKey, pszName, 0, REG_SZ, (const BYTE*)(const char*)strData,
                               strData.GetLength() + 1) == ERROR_SUCCESS;
}

BOOL CSetupApp::RegisterProduct()
{
    HKEY hKey;
    if (!RegCreateLoggedKey(*this, UNINSTALL_ENTRY_KEY, &hKey))
        return FALSE;
    if (!RegSetString(hKey, g_szDisplayNameValue, PRODUCT_NAME)) {
        RegCloseKey(hKey);
        return FALSE;
    }
    // Quoted: the installation directory may hold spaces.
    CString strUninstall = "\"";
    strUninstall += g_strInstallDir;
    strUninstall += g_szUninstallExe;
    strUninstall += "\"";
    BOOL bSet = RegSetString(hKey, UNINSTALL_STRING_VALUE, strUninstall);
    RegCloseKey(hKey);
    if (!bSet)
        return FALSE;

    const char* pszMainFile = g_payloadTable[0].pszFileName;
    if (!RegCreateLoggedKey(*this, CString(APP_PATHS_KEY_PREFIX) + pszMainFile, &hKey))
        return FALSE;
    bSet = RegSetString(hKey, nullptr, InstallDirPath(pszMainFile));
    RegCloseKey(hKey);
    return bSet;
}

// The product that this setup program installs: names, payload, registry locations.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "String.h"
#include "ProductNames.h"

// Names (the product's own are ProductNames.h's macros)
extern const char g_szWizardCaption[];          // the product's name and " Setup"
extern const char g_szInstallSubdir[];          // below the program files folder
extern const char g_szDefaultInstallDir[];      // where no program files folder is known
extern const char g_szUninstallExe[];           // the uninstaller, from its folder
extern const char g_szPathSeparator[];
extern const char g_szPayloadType[];            // the payload resources' type
extern const char g_szRunningSetupName[];       // held while a Setup runs

// Registry: written under HKLM (the Uninstall entry's UninstallString is ProductNames.h's; the
// user's shell folders are read as ShellFolders.h names them)
extern const char g_szDisplayNameValue[];

const WORD HOTKEY_CTRL_ALT_Q = MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT);   // 0x0651

// One row of the product table (ProductNames.h) as the installation uses it.
struct PayloadEntry
{
    const char* pszFileName;        // the installed file
    UINT32 nResourceId;             // INSTALLATION_FILE resource in SZDD form
    DWORD dwCrc16;                  // CRC-16/KERMIT of the resource's bytes, low 16 bits
    const char* pszShortcutName;    // "" for no Start-menu shortcut
};

const int PAYLOAD_COUNT = PRODUCT_FILE_ROWS;
extern const PayloadEntry g_payloadTable[PAYLOAD_COUNT];   // row 0: the main program

// The user's Start-menu Programs folder as its Shell Folders value names it, or the default
// when the value cannot be read. An unopened key gets the default too: an empty folder would
// put the program folder at the root of whatever the current drive is. So does a value without
// a canonical form (a level that ends in a blank), which the uninstaller's shell folders take
// for a missing one (common/ShellFolders.h): no program folder below it could be made or logged.
CString ProductReadProgramsDir();

// The name of a file's compressed copy (common/CompressedName.h), written beside it before it
// is expanded.
CString CompressedName(const char* pszFileName);

// TRUE when every file that the installation writes into pszDir (the product's files, their
// compressed copies, the uninstall log) gets a path of fewer than MAX_PATH characters.
BOOL ProductFitsInto(const char* pszDir);

// The same rule for a program folder: every shortcut that the installation saves in pszFolder
// gets a path of fewer than MAX_PATH characters, as the shell's link object needs.
BOOL ProductShortcutsFitInto(const char* pszFolder);

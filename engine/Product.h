// The product that this setup program installs: names, payload, registry locations.
#pragma once
#include <windows.h>
#include <commctrl.h>

// Names
extern const char g_szProductName[];            // "Tarvello"
extern const char g_szWizardCaption[];          // "Tarvello Setup"
extern const char g_szInstallSubdir[];          // "\Tarvello"
extern const char g_szDefaultInstallDir[];      // "C:\Tarvello"
extern const char g_szUninstallExe[];           // "\UnInst.exe"
extern const char g_szUninstallLogName[];       // "UnInst.dat"
extern const char g_szShortcutExt[];            // ".lnk"
extern const char g_szPathSeparator[];          // "\"
extern const char g_szPayloadType[];            // "Installation_File"
extern const char g_szRunningSetupName[];       // "Local\Tarvello Setup": a Setup runs

// Registry: program files (HKLM)
extern const char g_szCurrentVersionKey[];
extern const char g_szProgramFilesValue[];
// Registry: the user's shell folders (HKCU)
extern const char g_szShellFoldersKey[];
extern const char g_szProgramsValue[];
extern const char g_szDefaultProgramsDir[];
extern const char g_szDesktopValue[];
extern const char g_szDefaultDesktopDir[];
// Registry: written under HKLM
extern const char g_szUninstallKey[];
extern const char g_szDisplayNameValue[];
extern const char g_szUninstallStringValue[];
extern const char g_szAppPathsKeyPrefix[];

const WORD HOTKEY_CTRL_ALT_Q = MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT);   // 0x0651

struct PayloadEntry
{
    const char* pszCompressedName;  // written, expanded, then deleted
    const char* pszFileName;        // the installed file
    UINT32 nResourceId;             // INSTALLATION_FILE resource in SZDD form
    DWORD dwCrc16;                  // CRC-16/KERMIT of the resource's bytes, low 16 bits
    const char* pszShortcutName;    // "" for no Start-menu shortcut
};

const int PAYLOAD_COUNT = 5;
extern const PayloadEntry g_payloadTable[PAYLOAD_COUNT];   // row 0: the main program

// TRUE when every file that the installation writes into pszDir (the product's files, their
// compressed copies, the uninstall log) gets a path of fewer than MAX_PATH characters.
BOOL ProductFitsInto(const char* pszDir);

// The same rule for a program folder: every shortcut that the installation saves in pszFolder
// gets a path of fewer than MAX_PATH characters, as the shell's link object needs.
BOOL ProductShortcutsFitInto(const char* pszFolder);

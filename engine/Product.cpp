/*
 * Holds the fixed names, registry locations and payload table that the installation works from, so
 * the stages share one spelling of each.
 */
#include "Product.h"
#include "resource.h"

const char g_szProductName[] = "Tarvello";
const char g_szWizardCaption[] = "Tarvello Setup";
// Starts with its own separator, so it is appended to a folder that has no trailing one.
const char g_szInstallSubdir[] = "\\Tarvello";
const char g_szDefaultInstallDir[] = "C:\\Tarvello";
const char g_szUninstallExe[] = "\\UnInst.exe";
const char g_szUninstallLogName[] = "UnInst.dat";
const char g_szLogTempPrefix[] = "~tv";
const char g_szShortcutExt[] = ".lnk";
const char g_szPathSeparator[] = "\\";
const char g_szPayloadType[] = "Installation_File";

const char g_szCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const char g_szProgramFilesValue[] = "ProgramFilesDir";
// This key, its two value names and both defaults repeat the SHELL_ macros of
// common/ShellFolders.h; if they differ, CShellFolders looks for shortcuts in other folders than
// these.
const char g_szShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char g_szProgramsValue[] = "Programs";
const char g_szDefaultProgramsDir[] = "C:\\WINDOWS\\Start Menu\\Programs";
const char g_szDesktopValue[] = "Desktop";
const char g_szDefaultDesktopDir[] = "C:\\WINDOWS\\Desktop";
const char g_szUninstallKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvello";
const char g_szDisplayNameValue[] = "DisplayName";
const char g_szUninstallStringValue[] = "UninstallString";
const char g_szAppPathsKeyPrefix[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// InstallPayloadFiles takes the rows in order and stops at the first failure. The CRC is that of
// the compressed resource, not of the expanded file, so repacking a file needs a new value here
// even when its content is unchanged.
const PayloadEntry g_payloadTable[PAYLOAD_COUNT] = {
    {"Tarvmain.ex_", "Tarvmain.exe", IDR_PAYLOAD_EXE, 0xC701, "Tarvello"},
    {"Tarvmain.hl_", "Tarvmain.hlp", IDR_PAYLOAD_HLP, 0xC6F8, "Tarvello Help"},
    {"Tarvmain.gi_", "Tarvmain.gid", IDR_PAYLOAD_GID, 0xBBF0, ""},
    {"UnInst.ex_", "UnInst.exe", IDR_PAYLOAD_UNINST, 0xAAAC, "Tarvello Uninstall"},
    {"Readme.tx_", "Readme.txt", IDR_PAYLOAD_README, 0x3D2C, "Tarvello Readme"},
};

// The names that an installation gives to what it makes. The setup program's tables and the
// uninstaller's checks of its log both take them from here, so that the two cannot drift.
// Plain literals, so that callers can join them at compile time.
#pragma once

#define PRODUCT_NAME "Tarvello"

// The five installed files, in payload order.
#define PRODUCT_MAIN_FILE "Tarvmain.exe"
#define PRODUCT_HELP_FILE "Tarvmain.hlp"
#define PRODUCT_HELP_INDEX_FILE "Tarvmain.gid"
#define PRODUCT_UNINSTALLER_FILE "UnInst.exe"
#define PRODUCT_README_FILE "Readme.txt"

// The uninstall log, beside the uninstaller.
#define PRODUCT_LOG_FILE "UnInst.dat"

// The shortcuts' names, without the extension that every shortcut file has.
#define SHORTCUT_MAIN_NAME PRODUCT_NAME
#define SHORTCUT_HELP_NAME PRODUCT_NAME " Help"
#define SHORTCUT_UNINSTALL_NAME PRODUCT_NAME " Uninstall"
#define SHORTCUT_README_NAME PRODUCT_NAME " Readme"
#define SHORTCUT_EXTENSION ".lnk"

// The two keys below HKEY_LOCAL_MACHINE that the installation makes.
#define UNINSTALL_ENTRY_KEY "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" PRODUCT_NAME
#define APP_PATHS_KEY_PREFIX "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\"
#define APP_PATHS_ENTRY_KEY APP_PATHS_KEY_PREFIX PRODUCT_MAIN_FILE

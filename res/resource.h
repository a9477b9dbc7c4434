// Resource ids of the setup program.
#pragma once

// Messages (string table)
#define IDS_NOT_INSTALLED          2
#define IDS_CANNOT_CREATE_DIR      3
#define IDS_INSTALLED              4
#define IDS_BAD_RESOURCES          6
#define IDS_FILE_EXISTS            7
#define IDS_CREATE_DIR_QUERY       8
#define IDS_ERROR_CREATING_DIR     9
#define IDS_ERROR_CREATING_FOLDER  10
#define IDS_INVALID_PATH           11

// Dialog templates
#define IDD_WELCOME                101
#define IDD_DESTINATION            102
#define IDD_PROGRAM_FOLDER         103
#define IDD_SHORTCUT_KEY           104
#define IDD_BROWSE_DIR             105

// Pictures
#define IDB_DRIVE_IMAGES           110
#define IDR_MAINFRAME              111
#define IDB_SIDE_PICTURE           120

// Payload (INSTALLATION_FILE resources): numbered in the product table, PRODUCT_FILES in
// common/ProductNames.h.

// Controls
#define IDC_BROWSE                 1000
#define IDC_DESTINATION_DIR        1006
#define IDC_FOLDER_LIST            1007
#define IDC_FOLDER_NAME            1008
#define IDC_ASSIGN_HOTKEY          1009
#define IDC_DIR_TREE               1010
#define IDC_DESKTOP_ICON           1011
#define IDC_FULL_PATH              1012
#define IDC_FULL_PATH_LABEL        1090
#define IDC_BROWSE_LABEL           1091

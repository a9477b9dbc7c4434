// Resource ids of the uninstaller.
#pragma once

#define IDI_UNINST                 1

// Messages (string table)
#define IDS_CAPTION                1
#define IDS_CONFIRM                2
#define IDS_LOG_UNREADABLE         3
#define IDS_LOG_DAMAGED            4
#define IDS_CANNOT_START           5
#define IDS_REMOVED                6
#define IDS_NOT_ALL_REMOVED        7
#define IDS_NOT_ALL_REMOVED_END    8
#define IDS_LOG_EMPTY              9

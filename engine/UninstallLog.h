// Uninstall log records: a headerless sequence, each record laid out as
//   0x00  kind    uint32 LE (LOG_DIRECTORY .. LOG_SHORTCUT)
//   0x04  root    uint32 LE (0x80000002 = HKEY_LOCAL_MACHINE for LOG_REGKEY, else 0)
//   0x08  length  uint32 LE (bytes of text)
//   0x0C  text    ANSI path, no terminator
#pragma once

enum LogRecordKind
{
    LOG_DIRECTORY = 1,  // a directory the installation created
    LOG_FILE = 2,       // an installed payload file
    LOG_REGKEY = 3,     // a registry key below the root
    LOG_SHORTCUT = 4,   // a saved .lnk file
};

const unsigned long LOG_ROOT_NONE = 0;
const unsigned long LOG_ROOT_HKLM = 0x80000002;

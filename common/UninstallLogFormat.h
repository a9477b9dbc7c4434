// The uninstall log, PRODUCT_LOG_FILE: written by the installation (engine/UninstallLog.cpp), read
// by the uninstaller and the setup program alike (common/LogFile.cpp) and by the tests, all from
// this description.
// A headerless sequence of records, each laid out as
//   0x00  kind    uint32 LE: LOG_DIRECTORY .. LOG_SHORTCUT
//   0x04  root    uint32 LE: LOG_ROOT_HKLM for LOG_REGKEY, LOG_ROOT_NONE otherwise
//   0x08  length  uint32 LE: bytes of text, fewer than MAX_PATH characters
//   0x0C  text    ANSI path without terminator: absolute for a directory, a file or a shortcut,
//                 a key path below the root (no leading or trailing backslash) for a key
// and the file ends exactly where its last record ends.
#pragma once
#include "ProductNames.h"
#include <stddef.h>
#include <stdint.h>

enum LogRecordKind
{
    LOG_DIRECTORY = 1,  // a directory the installation created
    LOG_FILE = 2,       // an installed payload file
    LOG_REGKEY = 3,     // a registry key below the root
    LOG_SHORTCUT = 4,   // a saved .lnk file
};

const uint32_t LOG_ROOT_NONE = 0;
const uint32_t LOG_ROOT_HKLM = 0x80000002;  // HKEY_LOCAL_MACHINE's value

// The fields before a record's text, in file order.
struct LogRecordHeader
{
    uint32_t dwKind;
    uint32_t dwRoot;
    uint32_t cbText;
};

const uint32_t LOG_KIND_OFFSET = offsetof(LogRecordHeader, dwKind);
const uint32_t LOG_ROOT_OFFSET = offsetof(LogRecordHeader, dwRoot);
const uint32_t LOG_LENGTH_OFFSET = offsetof(LogRecordHeader, cbText);
const uint32_t LOG_TEXT_OFFSET = sizeof(LogRecordHeader);
static_assert(LOG_TEXT_OFFSET == 0x0C, "a record's text follows three 32-bit fields");

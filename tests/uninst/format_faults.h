// Damage to an uninstall log's format, each after sound records, with the rule of the format
// (common/LogRules.h) that refuses it at the damaged record: the uninstaller's tests run them
// end to end, the rules' tests in this process.
#pragma once
#include "testfs.h"
#include "LogRules.h"
#include <vector>

// Each entry pairs the raw bytes of one damaged ending with the rule expected to refuse it. The
// entries hold data only, so a caller puts the tail after records of its own choosing.
struct FormatFault
{
    // Tells the rows apart, which the rule cannot: three different rows expect RULE_WRONG_ROOT.
    const char* name;
    // Held as a std::string because the little-endian fields contain zero bytes, which a plain C
    // string would end at.
    std::string tail;
    LogRule rule;
};

// Rows built from le32 spell out kind, root and length by hand, so the length can disagree with
// the text: one declares 20 bytes and supplies the 8 of "C:\short". The NUL row passes its size,
// 6, explicitly; without it the text would stop after "C:\a".
inline std::vector<FormatFault> format_faults()
{
    using testfs::le32;
    using testfs::record;
    // 3 bytes of drive prefix plus 257 letters, with no terminator counted.
    const std::string longPath = "C:\\" + std::string(257, 'x');  // 260 bytes
    return {
        {"log cut inside a record's header", le32(LOG_FILE) + le32(LOG_ROOT_NONE), RULE_HEADER_CUT},
        {"trailing garbage", "\x01\x02\x03", RULE_HEADER_CUT},
        {"log cut inside a record's text", le32(LOG_FILE) + le32(LOG_ROOT_NONE) + le32(20) + "C:\\short", RULE_TEXT_CUT},
        {"length far beyond the file", le32(LOG_FILE) + le32(LOG_ROOT_NONE) + le32(0xFFFFFFF0) + "C:\\x", RULE_TEXT_CUT},
        {"text of 260 bytes", record(LOG_FILE, LOG_ROOT_NONE, longPath), RULE_TEXT_TOO_LONG},
        {"NUL in a text", record(LOG_FILE, LOG_ROOT_NONE, std::string("C:\\a\0b", 6)), RULE_TEXT_NUL},
        {"kind 0", record(0, LOG_ROOT_NONE, "C:\\x"), RULE_UNKNOWN_KIND},
        {"kind 5", record(5, LOG_ROOT_NONE, "C:\\x"), RULE_UNKNOWN_KIND},
        {"key with root 0", record(LOG_REGKEY, LOG_ROOT_NONE, "SOFTWARE\\X"), RULE_WRONG_ROOT},
        {"key under HKEY_CURRENT_USER", record(LOG_REGKEY, 0x80000001, "SOFTWARE\\X"), RULE_WRONG_ROOT},
        {"file with the key's root", record(LOG_FILE, LOG_ROOT_HKLM, "C:\\x"), RULE_WRONG_ROOT},
        {"relative path", record(LOG_FILE, LOG_ROOT_NONE, "Tarvello\\Readme.txt"), RULE_NOT_ABSOLUTE},
        {"path without a drive", record(LOG_FILE, LOG_ROOT_NONE, "\\Tarvello\\Readme.txt"), RULE_NOT_ABSOLUTE},
        {"drive without a backslash", record(LOG_SHORTCUT, LOG_ROOT_NONE, "C:Tarvello.lnk"), RULE_NOT_ABSOLUTE},
        {"empty directory path", record(LOG_DIRECTORY, LOG_ROOT_NONE, ""), RULE_NOT_ABSOLUTE},
        {"key with a leading backslash", record(LOG_REGKEY, LOG_ROOT_HKLM, "\\SOFTWARE\\X"), RULE_KEY_FORM},
        {"key with a trailing backslash", record(LOG_REGKEY, LOG_ROOT_HKLM, "SOFTWARE\\X\\"), RULE_KEY_FORM},
        {"empty key path", record(LOG_REGKEY, LOG_ROOT_HKLM, ""), RULE_KEY_FORM},
        {"key with an empty component", record(LOG_REGKEY, LOG_ROOT_HKLM, "SOFTWARE\\\\X"), RULE_KEY_FORM},
    };
}

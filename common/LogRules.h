// The rules an uninstall log must keep, in the order they are applied to each record: first
// those of its format (CLogFile, LogFile.h), then those of the places it names (CCheckedLog,
// CheckedLog.h). A refused log names the first record that broke one, and the rule; the tests
// print a rule's name from this same list.
#pragma once

#define LOG_RULES(X)                                                                                \
    X(RULE_NONE)                 /* accepted                                                       */\
    X(RULE_NO_MEMORY)            /* no record: the check itself could not run                      */\
    X(RULE_SHELL_FOLDERS_UNREAD) /* no record: the shell's folders could not be read to the end    */\
    X(RULE_FILE_TOO_LARGE)       /* a file far larger than any log of ours                         */\
    X(RULE_TOO_MANY_RECORDS)     /* more records than any log of ours holds                        */\
    X(RULE_HEADER_CUT)           /* the file ends inside a record's kind, root or length           */\
    X(RULE_TEXT_CUT)             /* the length runs past the file's end                            */\
    X(RULE_TEXT_TOO_LONG)        /* a text of MAX_PATH characters or more                          */\
    X(RULE_TEXT_NUL)             /* a NUL inside the text                                          */\
    X(RULE_UNKNOWN_KIND)         /* a kind other than the four                                     */\
    X(RULE_WRONG_ROOT)           /* a root other than its kind's                                   */\
    X(RULE_NOT_ABSOLUTE)         /* a path neither "X:\..." nor "\\server\..."                     */\
    X(RULE_KEY_FORM)             /* an empty key path, a backslash at an end, an empty level       */\
    X(RULE_DEVICE_FORM)          /* "\\?\" or "\\.\"                                               */\
    X(RULE_STREAM)               /* a colon after the drive                                        */\
    X(RULE_NOT_IN_FORM)          /* an empty component, one that ends in a dot or a space,         */\
                                 /* a "..", a "/", or a character no file name may hold            */\
    X(RULE_FOREIGN_SHARE)        /* on a server share other than the product folder's              */\
    X(RULE_NOT_CANONICAL)        /* differs from its canonical form (a short name), or has none    */\
    X(RULE_NOT_PRODUCT_KEY)      /* a key other than the installation's two                        */\
    X(RULE_NOT_PRODUCT_FILE)     /* not one of the installed files in the product's folder         */\
    X(RULE_NOT_SHORTCUT_NAME)    /* a shortcut without one of the product's shortcut names         */\
    X(RULE_SHORTCUT_PLACE)       /* a shortcut outside the Programs and Desktop folders            */\
    X(RULE_SYSTEM_FOLDER)        /* a directory that is a root or one of the system's folders,     */\
                                 /* or holds one                                                   */\
    X(RULE_SHELL_FOLDER)         /* a directory that is one of the shell's folders or holds one    */\
    X(RULE_DIRECTORY_PLACE)      /* a directory neither at or above the product's folder           */\
                                 /* nor below a Programs folder                                    */

#define LOG_RULE_ENUM(name) name,
enum LogRule
{
    LOG_RULES(LOG_RULE_ENUM)
};
#undef LOG_RULE_ENUM

// Under code page 932 a double-byte character may end in 0x5C, the backslash's code:
// paths must be split at real separators only.
#include "check.h"
#include "testfs.h"
#include "logged.h"
#include "SetupApp.h"
#include "SetupChoices.h"
#include "Paths.h"
#include "Product.h"
#include <algorithm>

using namespace testfs;

// base, then levels of at most 80 characters `ch` each, made, up to cchTotal characters.
static std::string made_levels(std::string path, const std::string& ch, int cchTotal)
{
    for (int cchLeft = cchTotal - PathCharCount(path.c_str(), (int)path.size()); cchLeft > 0;) {
        int cchName = std::min(cchLeft - 1, 80);
        path += "\\";
        for (int i = 0; i < cchName; ++i)
            path += ch;
        CHECK(make_dir(path));
        cchLeft -= cchName + 1;
    }
    return path;
}

int main()
{
    if (!CHECK_EQ(GetACP(), 932u))
        return check_summary();
    std::string S = check::scratch();
    const std::string kanji = "\x95\x5C";  // one character; its trail byte is 0x5C
    const std::string leaf = "Dir" + kanji;

    std::string path = join(join(S, "Top"), leaf);
    CHECK_STR(PathGetName(path.c_str()), leaf.c_str());
    CHECK_STR(PathGetName(kanji.c_str()), kanji.c_str());

    // Made by the chain as two levels, Top and Top\Dir<kanji>; no stray "Dir\x95" level.
    CHECK_EQ(theApp.CreateDirectoryChain(path.c_str(), FALSE), 2);
    std::vector<std::string> names = list_dir(join(S, "Top"));
    CHECK_EQ(names.size(), 1u);
    if (!names.empty())
        CHECK_EQ(names[0], leaf);
    CHECK(theApp.IsDirectory(path.c_str()));

    theApp.RemoveDirectoryLevels(path.c_str(), 2);
    CHECK(list_dir(S).empty());

    CHECK(theApp.TrialCreateDirectory(join(path, "Sub" + kanji).c_str()));
    CHECK(list_dir(S).empty());

    // A level of 85 of these characters takes 255 bytes in the UTF-8 name that the host's file
    // system gets, the most it holds; Wine cuts a name of 86 and reports it made. The trial
    // refuses such a folder, which bears other names than the ones asked for, and leaves nothing.
    struct
    {
        const char* name;
        int cchLevel;
        BOOL bMade;
    } levels[] = {
        {"a level of 255 bytes in UTF-8", 85, TRUE},
        {"a level of 258 bytes in UTF-8, cut", 86, FALSE},
    };
    for (const auto& row : levels) {
        CHECK_CASE(row.name);
        std::string level = join(S, "");
        for (int i = 0; i < row.cchLevel; ++i)
            level += kanji;
        CHECK_EQ(theApp.TrialCreateDirectory(join(level, "Tarvello").c_str()), row.bMade);
        CHECK(list_dir(S).empty());
    }

    // The length limit counts characters: the longest installation folder, 246 characters and
    // nearly all of them double-byte, is far longer than MAX_PATH bytes and holds the files. Its
    // levels stay below 85 characters, as the program folder's below do: Wine would cut a longer
    // name, and the installation then finds its files at another path than their own.
    std::string longest = made_levels(S, kanji, 246);
    CHECK_EQ(PathCharCount(longest.c_str(), (int)longest.size()), 246);
    CHECK(ProductFitsInto(longest.c_str()));
    CHECK(!ProductFitsInto((longest + kanji).c_str()));
    Installed run = install_into(longest);
    CHECK(run.bResult);
    CHECK_EQ(run.records.size(), (size_t)PAYLOAD_COUNT);
    for (const PayloadEntry& e : g_payloadTable)
        CHECK(exists(join(longest, e.pszFileName)));

    // So does the program folder's: the longest, 236 characters, holds all four shortcuts. Its
    // levels stay below 85 characters, as the host's file system takes at most 255 bytes of
    // UTF-8 for a name (Wine cuts a longer one, and two long names may then meet).
    std::string folder = join(S, "P");
    CHECK(make_dir(folder));
    folder = made_levels(folder, kanji, 236);
    CHECK_EQ(PathCharCount(folder.c_str(), (int)folder.size()), 236);
    CHECK(ProductShortcutsFitInto(folder.c_str()));
    CHECK(!ProductShortcutsFitInto((folder + kanji).c_str()));
    g_strInstallDir = longest.c_str();
    g_strProgramFolder = folder.c_str();
    std::vector<LogRecord> shortcuts = logged([] { theApp.CreateStartMenuShortcuts(); });
    CHECK_EQ(shortcuts.size(), 4u);
    CHECK_EQ(list_dir(folder).size(), 4u);
    return check_summary();
}

// Under code page 932 a double-byte character may end in 0x5C, the backslash's code:
// paths must be split at real separators only.
#include "check.h"
#include "testfs.h"
#include "logged.h"
#include "SetupApp.h"
#include "SetupChoices.h"
#include "Paths.h"
#include "Product.h"

using namespace testfs;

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
    CHECK(!names.empty() && names[0] == leaf);
    CHECK(theApp.IsDirectory(path.c_str()));

    theApp.RemoveDirectoryLevels(path.c_str(), 2);
    CHECK(list_dir(S).empty());

    CHECK(theApp.TrialCreateDirectory(join(path, "Sub" + kanji).c_str()));
    CHECK(list_dir(S).empty());

    // The length limit counts characters: the longest installation folder, 246 characters and
    // nearly all of them double-byte, is far longer than MAX_PATH bytes and holds the files.
    std::string longest = S + "\\";
    for (size_t n = S.size() + 1; n < 246; ++n)
        longest += kanji;
    CHECK_EQ(PathCharCount(longest.c_str(), (int)longest.size()), 246);
    CHECK(ProductFitsInto(longest.c_str()));
    CHECK(!ProductFitsInto((longest + kanji).c_str()));
    CHECK(make_dir(longest));
    Installed run = install_into(longest);
    CHECK(run.bResult);
    CHECK_EQ(run.records.size(), (size_t)PAYLOAD_COUNT);
    for (const PayloadEntry& e : g_payloadTable)
        CHECK(exists(join(longest, e.pszFileName)));
    return check_summary();
}

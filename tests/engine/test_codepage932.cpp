// Under code page 932 a double-byte character may end in 0x5C, the backslash's code:
// paths must be split at real separators only.
#include "check.h"
#include "testfs.h"
#include "SetupApp.h"
#include "Directories.h"

using namespace testfs;

int main()
{
    if (!CHECK_EQ(GetACP(), 932u))
        return check_summary();
    std::string S = check::scratch();
    const std::string kanji = "\x95\x5C";  // one character; its trail byte is 0x5C
    const std::string leaf = "Dir" + kanji;

    std::string path = join(join(S, "Top"), leaf);
    CHECK_EQ(DirFindLastBackslash(path.c_str()), (int)(S.size() + 4));
    CHECK_EQ(DirFindLastBackslash(kanji.c_str()), -1);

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
    return check_summary();
}

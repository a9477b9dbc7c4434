// The compressor's edge cases expanded by the system's LZ32 through the product's own
// ExpandCompressedFile: each <name>.sz_ of the corpus folder must give back <name>.bin.
// Argument: the corpus folder, written by szdd_tests --write-corpus.
#include "check.h"
#include "testfs.h"
#include "SetupApp.h"

using namespace testfs;

int main(int argc, char** argv)
{
    if (argc != 2) {
        printf("usage: payload_lz32_corpus <corpus folder>\n");
        return 2;
    }
    std::string corpus = argv[1];
    int nItems = 0;
    for (const std::string& name : list_dir(corpus)) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".bin") != 0)
            continue;
        std::string base = name.substr(0, name.size() - 4), expected, expanded;
        CHECK_CASE(base.c_str());
        std::string target = join(check::scratch(), base);
        CHECK(theApp.ExpandCompressedFile(join(corpus, base + ".sz_").c_str(), target.c_str()));
        CHECK(read_file(join(corpus, name), expected));
        CHECK(read_file(target, expanded));
        CHECK_EQ(expanded, expected);
        ++nItems;
    }
    CHECK(nItems >= 8);
    return check_summary();
}

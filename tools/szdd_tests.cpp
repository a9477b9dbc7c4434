// Host tests of the SZDD compressor: round trips, optimality against an exhaustive search of
// every ring position, the match finder against a direct search, determinism, the checksum.
#include "SzddCodec.h"
#include "Crc16.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "FileBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromText(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Random(size_t n, unsigned alphabet, uint32_t seed, uint8_t first = 'a')
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& c : b)
        c = uint8_t(first + rng() % alphabet);
    return b;
}

// The ring exactly as a decoder holds it after writing data[0..p).
std::array<uint8_t, szdd::kRingSize> RingAfter(const Bytes& data, size_t p)
{
    std::array<uint8_t, szdd::kRingSize> ring;
    ring.fill(szdd::kRingFill);
    for (size_t i = 0; i < p; ++i)
        ring[(szdd::kFirstWritePos + i) % szdd::kRingSize] = data[i];
    return ring;
}

// Longest copy from ring position `src` at output position p, simulated byte by byte as
// the decoder does it (each byte read, then stored at the write position).
size_t CopyLength(std::array<uint8_t, szdd::kRingSize> ring, const Bytes& data, size_t p,
                  size_t src)
{
    size_t write = (szdd::kFirstWritePos + p) % szdd::kRingSize;
    size_t len = 0;
    while (len < szdd::kMaxMatch && p + len < data.size()) {
        uint8_t b = ring[(src + len) % szdd::kRingSize];
        if (b != data[p + len])
            break;
        ring[write] = b;
        write = (write + 1) % szdd::kRingSize;
        ++len;
    }
    return len;
}

// Smallest compressed size over every parse: at each position a literal or a copy from any
// of the 4096 ring positions of any usable length. State: position and items in the group.
size_t ExhaustiveSize(const Bytes& data)
{
    const size_t n = data.size();
    std::vector<std::array<size_t, 8>> best(n + 1);
    best[n].fill(0);
    for (size_t p = n; p-- > 0;) {
        auto ring = RingAfter(data, p);
        size_t longest = 0;
        for (size_t src = 0; src < szdd::kRingSize; ++src)
            longest = std::max(longest, CopyLength(ring, data, p, src));
        for (unsigned k = 0; k < 8; ++k) {
            size_t flag = k == 0, next = (k + 1) & 7;
            size_t c = flag + 1 + best[p + 1][next];
            for (size_t len = szdd::kMinMatch; len <= longest; ++len)
                c = std::min(c, flag + 2 + best[p + len][next]);
            best[p][k] = c;
        }
    }
    return szdd::kHeaderSize + best[0][0];
}

Bytes RoundTrip(const Bytes& data)
{
    Bytes out;
    EXPECT_TRUE(szdd::Expand(szdd::Compress(data), out));
    return out;
}

TEST(SzddFormat, HeaderFieldsAndEmptyInput)
{
    Bytes file = szdd::Compress({});
    const Bytes expected = {0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33, 0x41, 0, 0, 0, 0, 0};
    EXPECT_EQ(file, expected);
    Bytes big(70000, 'x');
    file = szdd::Compress(big);
    EXPECT_EQ(file[10] | file[11] << 8 | file[12] << 16 | file[13] << 24, 70000);
}

TEST(SzddFormat, HandMadeStreamsDecodeAsTheFormatSays)
{
    struct Case {
        const char* name;
        Bytes data;       // after the header
        std::string expected;
    } cases[] = {
        {"literals only", {0xFF, 'a', 'b', 'c'}, "abc"},
        {"copy of the ring's initial spaces", {0x00, 0x00, 0x01}, "    "},
        {"copy overlapping its own output", {0x01, 'a', 0xF0, 0xF2}, "aaaaaa"},
        {"position 4080 holds the first byte", {0x03, 'x', 'y', 0xF0, 0xF0}, "xyxyx"},
    };
    for (const Case& c : cases) {
        Bytes file = szdd::Compress({});
        file[10] = uint8_t(c.expected.size());
        file.insert(file.end(), c.data.begin(), c.data.end());
        Bytes out;
        EXPECT_TRUE(szdd::Expand(file, out)) << c.name;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected) << c.name;
    }
}

TEST(SzddCompress, RoundTripsAndOptimalityOnSmallInputs)
{
    std::vector<Bytes> inputs = {
        {},
        FromText("a"),
        FromText(" "),
        FromText("   "),
        FromText("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"),
        FromText("abcabcabcabcabcabcabcabcabcabcabcabc"),
        FromText("  x  x  x   xx   x    "),
        FromText("abracadabra abracadabra cadabra"),
    };
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        // Small alphabets that include the space make many overlapping and ring-fill matches.
        size_t n = 1 + seed % 48;
        inputs.push_back(Random(n, 2 + seed % 3, seed, seed % 2 ? ' ' : 'a'));
    }
    for (const Bytes& in : inputs) {
        std::string text(in.begin(), in.end());
        EXPECT_EQ(RoundTrip(in), in) << '"' << text << '"';
        EXPECT_EQ(szdd::Compress(in).size(), ExhaustiveSize(in)) << '"' << text << '"';
    }
}

TEST(SzddCompress, OptimalAcrossTheRingsWrap)
{
    // Long enough that the write position wraps and old data, then ring spaces, age out.
    for (uint32_t seed : {7u, 8u}) {
        Bytes in = Random(4096 + 300, 3, seed, seed == 7 ? ' ' : 'a');
        EXPECT_EQ(RoundTrip(in), in);
        EXPECT_EQ(szdd::Compress(in).size(), ExhaustiveSize(in));
    }
}

TEST(SzddCompress, MatchFinderAgreesWithDirectRingSearch)
{
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"binary alphabet beyond the window", Random(6000, 2, 3)},
        {"four letters and spaces", Random(5000, 5, 4, ' ')},
        {"period 4096 repetition", [] {
             Bytes b = Random(4096, 256, 5, 0);
             Bytes again(b.begin(), b.begin() + 40);
             b.insert(b.end(), again.begin(), again.end());
             return b;
         }()},
    };
    for (const Case& c : cases) {
        auto matches = szdd::FindLongestMatches(c.data);
        for (size_t p = 0; p < c.data.size(); ++p) {
            auto ring = RingAfter(c.data, p);
            size_t longest = 0;
            for (size_t src = 0; src < szdd::kRingSize; ++src)
                longest = std::max(longest, CopyLength(ring, c.data, p, src));
            if (longest < szdd::kMinMatch)
                longest = 0;
            ASSERT_EQ(matches[p].length, longest) << c.name << " at " << p;
            if (longest) {
                ASSERT_EQ(CopyLength(ring, c.data, p, matches[p].ringPos), longest)
                    << c.name << " at " << p;
            }
        }
    }
}

TEST(SzddCompress, RoundTripsLargeInputs)
{
    Bytes text;
    for (int i = 0; i < 5000; ++i) {
        std::string line = "line " + std::to_string(i * 7919 % 1000) + " of the corpus\r\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"incompressible, 100 KB", Random(100000, 256, 11, 0)},
        {"all spaces, 70 KB", Bytes(70000, ' ')},
        {"all zeros, 70 KB", Bytes(70000, 0)},
        {"text, > 64 KB", text},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundTrip(c.data), c.data) << c.name;
}

TEST(SzddCompress, Deterministic)
{
    Bytes in = Random(50000, 7, 12, ' ');
    EXPECT_EQ(szdd::Compress(in), szdd::Compress(in));
}

TEST(SzddCompress, SizeBoundsOnUniformInputs)
{
    // A run of spaces is all matches from the first byte: 18 bytes per 2, plus flags.
    Bytes spaces(18 * 8, ' ');
    EXPECT_EQ(szdd::Compress(spaces).size(), szdd::kHeaderSize + 1 + 8 * 2);
    // Incompressible data costs exactly one flag byte per eight literals.
    Bytes noise = Random(800, 256, 13, 0);
    EXPECT_LE(szdd::Compress(noise).size(), szdd::kHeaderSize + 800 + 100);
}

struct CorpusItem {
    std::string name;
    Bytes data;
};

// The inputs that other readers must expand: the edges of the format and large inputs.
std::vector<CorpusItem> InteropCorpus()
{
    Bytes text;
    for (int i = 0; text.size() < 200000; ++i) {
        std::string line = "line " + std::to_string(i * 7919 % 1000) + " of the corpus\r\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    Bytes farCopy = Random(4096, 256, 23, 0);
    farCopy.insert(farCopy.end(), farCopy.begin(), farCopy.begin() + 40);
    return {
        {"empty", {}},
        {"one-byte", FromText("x")},
        {"one-space", FromText(" ")},
        {"spaces-70k", Bytes(70000, ' ')},
        {"incompressible-100k", Random(100000, 256, 21, 0)},
        {"small-alphabet-80k", Random(80000, 3, 22, ' ')},
        {"text-200k", text},
        {"copy-at-distance-4096", farCopy},
    };
}

// An independent reader: Debian's msexpand (package mscompress) must give back every input.
// SZDD_INTEROP_FILES adds real files (the payload), separated by ':'.
TEST(SzddInterop, MsexpandExpandsTheCorpus)
{
#ifndef MSEXPAND
    GTEST_SKIP() << "msexpand (package mscompress) was not found when configuring";
#else
    using Item = CorpusItem;
    std::vector<Item> corpus = InteropCorpus();
    if (const char* extra = std::getenv("SZDD_INTEROP_FILES")) {
        std::istringstream list(extra);
        for (std::string path; std::getline(list, path, ':');) {
            Item item{path, {}};
            ASSERT_TRUE(ReadFileBytes(path, item.data)) << path;
            corpus.push_back(item);
        }
    }
    char dirTemplate[] = "/tmp/szdd-interop-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate, packed = dir + "/in.szdd", expanded = dir + "/out";
    for (const Item& item : corpus) {
        ASSERT_TRUE(WriteFileBytes(packed, szdd::Compress(item.data)));
        std::string command = std::string(MSEXPAND) + " <'" + packed + "' >'" + expanded + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << item.name;
        Bytes out;
        EXPECT_TRUE(ReadFileBytes(expanded, out)) << item.name;
        EXPECT_TRUE(out == item.data) << item.name << ": " << out.size() << " bytes back, "
                                      << item.data.size() << " expected";
    }
    unlink(packed.c_str());
    unlink(expanded.c_str());
    rmdir(dir.c_str());
#endif
}

TEST(Crc16Kermit, CheckValues)
{
    struct Case {
        std::string text;
        uint16_t crc;
    } cases[] = {
        {"123456789", 0x2189},
        {"", 0x0000},
        {"A", 0x538D},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeCrc16(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()),
                  c.crc)
            << c.text;
}

}  // namespace

// szdd_tests --write-corpus <dir>: writes each corpus input as <name>.bin and its compressed
// form as <name>.sz_, for the test that expands them with the system's LZ32 under Wine.
// Otherwise runs the tests.
int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write-corpus") {
        for (const CorpusItem& item : InteropCorpus()) {
            std::string base = std::string(argv[2]) + "/" + item.name;
            if (!WriteFileBytes(base + ".bin", item.data) ||
                !WriteFileBytes(base + ".sz_", szdd::Compress(item.data)))
                return 1;
        }
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

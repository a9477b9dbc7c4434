// SZDD method-A compressor with an optimal parse, its reader, and the payload checksum.
#include "SzddCodec.h"

#include <algorithm>
#include <array>

namespace szdd {
namespace {

constexpr uint8_t kSignature[8] = {0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33};
constexpr uint8_t kMethodA = 0x41;

// The decoder's history seen as one stream: the ring's 4096 initial spaces followed by the
// data. The byte of stream index v sits at ring position (v - 16) mod 4096, so data byte 0 is
// written at 4080, and any earlier stream index within 4096 of the current one is still in the
// ring. A match may also run into bytes it is writing itself (distance below its length).
// Every match the decoder can make is therefore a match at distance 1..4096 in this stream.
constexpr int32_t kMaxDistance = int32_t(kRingSize);

uint16_t SzddRingPosOfStreamIndex(int32_t v)
{
    return uint16_t((v + int32_t(kFirstWritePos)) & int32_t(kRingSize - 1));
}

// Binary-tree match finder: every position within the window sits in a tree ordered by the
// (up to 18) bytes that follow it, newest at the root, so any node older than the window has
// only older nodes below it and the search can stop there. Walking down to insert a position
// passes both of its lexicographic neighbours, which hold the longest match in the tree.
class SzddMatchTree
{
public:
    explicit SzddMatchTree(const std::vector<uint8_t>& stream)
        : m_stream(stream), m_heads(kHashSize, kNone), m_children(2 * kSlots, kNone)
    {
    }

    // Inserts `pos`; returns the longest match among the previous kMaxDistance positions.
    MatchInfo InsertAndFind(int32_t pos)
    {
        MatchInfo best = {0, 0};
        int32_t limit = int32_t(std::min<size_t>(kMaxMatch, m_stream.size() - size_t(pos)));
        if (limit < int32_t(kMinMatch))
            return best;
        const uint8_t* cur = &m_stream[size_t(pos)];
        uint32_t hash = ((uint32_t(cur[0]) << 16 | uint32_t(cur[1]) << 8 | cur[2]) * 2654435761u)
                        >> (32 - kHashBits);
        int32_t candidate = m_heads[hash];
        m_heads[hash] = pos;

        int32_t* smallerSlot = &m_children[2 * Slot(pos)];      // gets nodes below `pos`
        int32_t* largerSlot = &m_children[2 * Slot(pos) + 1];   // gets nodes above `pos`
        int32_t smallerLen = 0, largerLen = 0;
        for (;;) {
            if (candidate == kNone || pos - candidate > kMaxDistance) {
                *smallerSlot = *largerSlot = kNone;
                break;
            }
            int32_t* pair = &m_children[2 * Slot(candidate)];
            const uint8_t* other = &m_stream[size_t(candidate)];
            int32_t len = std::min(smallerLen, largerLen);
            while (len < limit && other[len] == cur[len])
                ++len;
            if (len > best.length) {
                best.length = uint16_t(len);
                best.ringPos = SzddRingPosOfStreamIndex(candidate);
            }
            if (len == limit) {
                // Equal as far as any later search can look: `pos` takes the older node's place.
                *smallerSlot = pair[0];
                *largerSlot = pair[1];
                break;
            }
            if (other[len] < cur[len]) {
                *smallerSlot = candidate;
                smallerSlot = &pair[1];
                candidate = pair[1];
                smallerLen = len;
            } else {
                *largerSlot = candidate;
                largerSlot = &pair[0];
                candidate = pair[0];
                largerLen = len;
            }
        }
        if (best.length < kMinMatch)
            best = {0, 0};
        return best;
    }

private:
    static constexpr int kHashBits = 16;
    static constexpr size_t kHashSize = size_t(1) << kHashBits;
    static constexpr size_t kSlots = 2 * kRingSize;   // more than the window plus one
    static constexpr int32_t kNone = -1;

    static size_t Slot(int32_t pos) { return size_t(pos) & (kSlots - 1); }

    const std::vector<uint8_t>& m_stream;
    std::vector<int32_t> m_heads;
    std::vector<int32_t> m_children;
};

// Writes items into groups of one flag byte and up to eight items; unused flag bits stay 0.
class SzddGroupWriter
{
public:
    explicit SzddGroupWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void Literal(uint8_t byte)
    {
        uint8_t bit = StartItem();
        m_out[m_flagIndex] |= bit;
        m_out.push_back(byte);
    }

    void Match(uint16_t ringPos, size_t length)
    {
        StartItem();
        m_out.push_back(uint8_t(ringPos & 0xFF));
        m_out.push_back(uint8_t(((ringPos >> 4) & 0xF0) | (length - kMinMatch)));
    }

private:
    uint8_t StartItem()
    {
        if (m_itemsInGroup == 8)
            m_itemsInGroup = 0;
        if (m_itemsInGroup == 0) {
            m_flagIndex = m_out.size();
            m_out.push_back(0);
        }
        return uint8_t(1u << m_itemsInGroup++);
    }

    std::vector<uint8_t>& m_out;
    size_t m_flagIndex = 0;
    unsigned m_itemsInGroup = 0;
};

void SzddPutLength(std::vector<uint8_t>& out, uint32_t length)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(length >> shift));
}

}  // namespace

std::vector<MatchInfo> FindLongestMatches(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> stream(kRingSize, kRingFill);
    stream.insert(stream.end(), data.begin(), data.end());
    SzddMatchTree tree(stream);
    for (int32_t v = 0; v < int32_t(kRingSize); ++v)
        tree.InsertAndFind(v);
    std::vector<MatchInfo> matches(data.size());
    for (size_t p = 0; p < data.size(); ++p)
        matches[p] = tree.InsertAndFind(int32_t(kRingSize + p));
    return matches;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& data)
{
    const size_t n = data.size();
    const std::vector<MatchInfo> matches = FindLongestMatches(data);

    // Exact cost in bytes, flag bytes included: the state is (position, items already in the
    // current group). cost(p, k) = bytes needed for data[p..n) in state k, computed from the
    // end; a ring of kMaxMatch + 1 rows holds every cost a step can reach. choice(p, k) is 0
    // for a literal, else the match length. Ties go to the longer match, then the literal.
    constexpr size_t kRows = kMaxMatch + 1;
    std::vector<std::array<uint32_t, 8>> cost(kRows);
    std::vector<std::array<uint8_t, 8>> choice(n);
    cost[n % kRows].fill(0);
    for (size_t p = n; p-- > 0;) {
        std::array<uint32_t, 8>& here = cost[p % kRows];
        for (unsigned k = 0; k < 8; ++k) {
            unsigned next = (k + 1) & 7;
            uint32_t flagByte = k == 0 ? 1 : 0;
            uint32_t best = UINT32_MAX;
            uint8_t bestChoice = 0;
            for (size_t len = matches[p].length; len >= kMinMatch; --len) {
                uint32_t c = flagByte + 2 + cost[(p + len) % kRows][next];
                if (c < best) {
                    best = c;
                    bestChoice = uint8_t(len);
                }
            }
            uint32_t literal = flagByte + 1 + cost[(p + 1) % kRows][next];
            if (literal < best) {
                best = literal;
                bestChoice = 0;
            }
            here[k] = best;
            choice[p][k] = bestChoice;
        }
    }

    std::vector<uint8_t> out(kSignature, kSignature + sizeof kSignature);
    out.push_back(kMethodA);
    out.push_back(0);
    SzddPutLength(out, uint32_t(n));
    SzddGroupWriter writer(out);
    unsigned k = 0;
    for (size_t p = 0; p < n; k = (k + 1) & 7) {
        size_t len = choice[p][k];
        if (len == 0) {
            writer.Literal(data[p]);
            p += 1;
        } else {
            writer.Match(matches[p].ringPos, len);
            p += len;
        }
    }
    return out;
}

bool Expand(const std::vector<uint8_t>& file, std::vector<uint8_t>& out)
{
    out.clear();
    if (file.size() < kHeaderSize || !std::equal(kSignature, kSignature + 8, file.begin()) ||
        file[8] != kMethodA)
        return false;
    uint32_t length = uint32_t(file[10]) | uint32_t(file[11]) << 8 | uint32_t(file[12]) << 16 |
                      uint32_t(file[13]) << 24;
    std::array<uint8_t, kRingSize> ring;
    ring.fill(kRingFill);
    size_t writePos = kFirstWritePos;
    auto emit = [&](uint8_t byte) {
        out.push_back(byte);
        ring[writePos] = byte;
        writePos = (writePos + 1) & (kRingSize - 1);
    };
    size_t in = kHeaderSize;
    while (in < file.size()) {
        uint8_t flags = file[in++];
        for (int bit = 0; bit < 8 && in < file.size(); ++bit) {
            if (flags & (1u << bit)) {
                emit(file[in++]);
                continue;
            }
            if (in + 1 >= file.size())
                return false;
            size_t pos = file[in] | (size_t(file[in + 1]) & 0xF0) << 4;
            size_t len = (file[in + 1] & 0x0F) + kMinMatch;
            in += 2;
            for (size_t i = 0; i < len; ++i)
                emit(ring[(pos + i) & (kRingSize - 1)]);   // read before the write: distance 4096
        }
    }
    return out.size() == length;
}

}  // namespace szdd

// SZDD method A: the compressed file format that the system's LZ expansion library reads.
//
// File layout (all integers little-endian):
//   0x00  8  signature 53 5A 44 44 88 F0 27 33 ("SZDD" 88 F0 27 33)
//   0x08  1  compression method 0x41 ('A')
//   0x09  1  last character of the expanded name (0: not recorded)
//   0x0A  4  length of the expanded data in bytes
//   0x0E  .. compressed data: groups of one flag byte and up to eight items, bit 0 first.
//            A set bit is a literal byte; a clear bit a match of two bytes b0 b1 that copies
//            (b1 & 0x0F) + 3 bytes from the absolute ring position b0 | (b1 & 0xF0) << 4.
// The ring holds 4096 bytes, starts filled with spaces, and is first written at 4080; every
// output byte, copied or literal, is stored at the write position, which then advances.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace szdd {

constexpr size_t kHeaderSize = 14;
constexpr size_t kRingSize = 4096;
constexpr size_t kFirstWritePos = kRingSize - 16;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 18;
constexpr uint8_t kRingFill = 0x20;

// The smallest method-A file that expands to `data` (an optimal parse, not a greedy one).
// Pure function of its input.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& data);

// Expands a method-A file as the system's reader does. False for a bad header, a truncated
// match or an expanded length that differs from the header's.
bool Expand(const std::vector<uint8_t>& file, std::vector<uint8_t>& out);

// For each position of `data`, the longest match (capped at kMaxMatch and at the end of the
// data, 0 when below kMinMatch) that the decoder could copy there, and the ring position it
// copies from. Exposed so that tests can hold it against a direct search of the ring.
struct MatchInfo
{
    uint16_t length;
    uint16_t ringPos;
};
std::vector<MatchInfo> FindLongestMatches(const std::vector<uint8_t>& data);

}  // namespace szdd

/*
 * Each byte is folded in lowest bit first, and a block repeats that step from a zero register.
 */
#include "Crc16.h"

WORD UpdateCrc16(WORD wCrc, BYTE byte)
{
    for (int nBit = 0; nBit < 8; ++nBit) {
        // From register 0, byte 0x01 gives 0x8408 after one bit and 0x1189 after eight.
        if ((wCrc ^ byte) & 1)
            wCrc = (WORD)((wCrc >> 1) ^ 0x8408);
        else
            wCrc = (WORD)(wCrc >> 1);
        byte = (BYTE)(byte >> 1);
    }
    return wCrc;
}

WORD ComputeCrc16(const BYTE* pBytes, UINT nCount)
{
    WORD wCrc = 0;
    for (UINT i = 0; i < nCount; ++i)
        wCrc = UpdateCrc16(wCrc, pBytes[i]);
    return wCrc;
}

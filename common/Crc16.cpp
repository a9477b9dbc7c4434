/*
 * Folds bytes in lowest bit first, starting from a register of 0.
 */
#include "Crc16.h"

uint16_t UpdateCrc16(uint16_t wCrc, uint8_t byte)
{
    for (int nBit = 0; nBit < 8; ++nBit) {
        // From register 0, byte 0x01 gives 0x8408 here and 0x1189 after all eight rounds.
        if ((wCrc ^ byte) & 1)
            wCrc = (uint16_t)((wCrc >> 1) ^ 0x8408);
        else
            wCrc = (uint16_t)(wCrc >> 1);
        byte = (uint8_t)(byte >> 1);
    }
    return wCrc;
}

uint16_t ComputeCrc16(const uint8_t* pBytes, size_t nCount)
{
    uint16_t wCrc = 0;
    for (size_t i = 0; i < nCount; ++i)
        wCrc = UpdateCrc16(wCrc, pBytes[i]);
    return wCrc;
}

// CRC-16/KERMIT of the payload resources: reflected polynomial 0x8408, initial value 0, no
// final XOR ("123456789" gives 0x2189). Computed bit by bit; the payload is small. One source
// for the setup program and the host tool that writes the check values it compares against.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The register with one byte folded in.
uint16_t UpdateCrc16(uint16_t wCrc, uint8_t byte);

// The CRC of nCount bytes; 0 for none.
uint16_t ComputeCrc16(const uint8_t* pBytes, size_t nCount);

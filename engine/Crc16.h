// CRC-16/KERMIT of the payload resources: reflected polynomial 0x8408, initial value 0, no
// final XOR ("123456789" gives 0x2189). Computed bit by bit; the payload is small.
#pragma once
#include <windows.h>

// The register with one byte folded in.
WORD UpdateCrc16(WORD wCrc, BYTE byte);

// The CRC of nCount bytes; 0 for none.
WORD ComputeCrc16(const BYTE* pBytes, UINT nCount);

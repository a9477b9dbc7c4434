#include "String.h"

static char s_chNil = 0;

CString::CString() : m_pszData(&s_chNil), m_nLength(0), m_nCapacity(0) {}

// lstrlenA counts 0 characters for a null pointer.
CString::CString(const char* psz) : CString() { Assign(psz, lstrlenA(psz)); }

CString::CString(const char* pch, int nLength) : CString() { Assign(pch, nLength); }

CString::CString(const CString& other) : CString() { Assign(other.m_pszData, other.m_nLength); }

CString::~CString()
{
    if (m_nCapacity)
        delete[] m_pszData;
}

CString& CString::operator=(const CString& other)
{
    if (this != &other)
        Assign(other.m_pszData, other.m_nLength);
    return *this;
}

CString& CString::operator=(const char* psz)
{
    // Copy through a temporary: psz may point into this string.
    CString copy(psz);
    Assign(copy.m_pszData, copy.m_nLength);
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    Append(other.m_pszData, other.m_nLength);
    return *this;
}

CString& CString::operator+=(const char* psz)
{
    // The copy keeps the source valid if psz points into this string and Append replaces its
    // buffer.
    CString copy(psz);
    Append(copy.m_pszData, copy.m_nLength);
    return *this;
}

CString& CString::operator+=(char ch)
{
    Append(&ch, 1);
    return *this;
}

void CString::Empty() { Assign(nullptr, 0); }

CString CString::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    return CString(m_pszData, nCount < m_nLength ? nCount : m_nLength);
}

char* CString::GetBuffer(int nMinLength)
{
    Reserve(nMinLength > m_nLength ? nMinLength : m_nLength);
    return m_pszData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    // Without a heap block the data is still the shared NUL, so there is no length to take.
    if (!m_nCapacity)
        return;
    // A negative or too large length is replaced by a scan that stops at the capacity, even if no
    // NUL was written.
    if (nNewLength < 0 || nNewLength > m_nCapacity) {
        nNewLength = 0;
        while (nNewLength < m_nCapacity && m_pszData[nNewLength])
            ++nNewLength;
    }
    m_nLength = nNewLength;
    m_pszData[m_nLength] = 0;
}

void CString::Assign(const char* pch, int nLength)
{
    // Only the length drops; the block is kept for reuse.
    m_nLength = 0;
    Append(pch, nLength);
}

void CString::Append(const char* pch, int nLength)
{
    if (nLength <= 0) {
        // Terminates the text after Assign has reset the length to 0.
        if (m_nCapacity)
            m_pszData[m_nLength] = 0;
        return;
    }
    Reserve(m_nLength + nLength);
    CopyMemory(m_pszData + m_nLength, pch, nLength);
    m_nLength += nLength;
    m_pszData[m_nLength] = 0;
}

void CString::Reserve(int nCapacity)
{
    if (nCapacity <= m_nCapacity)
        return;
    // Doubling limits reallocations: a first request for 5 gives 15, then 20 gives 30, and 100
    // gives 100 because 60 is too small.
    int nNew = m_nCapacity ? m_nCapacity * 2 : 15;
    if (nNew < nCapacity)
        nNew = nCapacity;
    char* pszNew = new char[nNew + 1];
    CopyMemory(pszNew, m_pszData, m_nLength);
    pszNew[m_nLength] = 0;
    if (m_nCapacity)
        delete[] m_pszData;
    m_pszData = pszNew;
    m_nCapacity = nNew;
}

// The joins stay out of line: a call is smaller than the copy and the append that it stands
// for, and the programs join strings in many places.
__attribute__((noinline)) CString operator+(const CString& left, const CString& right)
{
    CString result(left);
    result += right;
    return result;
}

__attribute__((noinline)) CString operator+(const CString& left, const char* right)
{
    CString result(left);
    result += right;
    return result;
}

__attribute__((noinline)) CString operator+(const char* left, const CString& right)
{
    CString result(left);
    result += right;
    return result;
}

bool operator==(const CString& left, const char* right)
{
    // Byte for byte: paths and names compare exactly, not by the locale's collation.
    const char* pszLeft = left;
    if (!right)
        right = "";
    while (*pszLeft && *pszLeft == *right) {
        ++pszLeft;
        ++right;
    }
    // Equal only if both strings ended together: "ab" against "abc" stops at NUL against c and
    // gives false.
    return *pszLeft == *right;
}

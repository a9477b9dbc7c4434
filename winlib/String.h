// CString: the library's narrow string (ANSI code page), a small heap-backed value type.
// It stands in for std::string, whose static runtime would multiply the program's size.
#pragma once
#include <windows.h>

class CString
{
public:
    // construction
    // Called, not inlined, as the copy assignment below: an empty string is made in many
    // places, and a call is smaller.
    __attribute__((noinline)) CString();
    CString(const char* psz);
    CString(const char* pch, int nLength);
    CString(const CString& other);
    ~CString();

    // attributes
    int GetLength() const { return m_nLength; }
    bool IsEmpty() const { return m_nLength == 0; }
    operator const char*() const { return m_pszData; }
    char operator[](int nIndex) const { return m_pszData[nIndex]; }

    // operations
    __attribute__((noinline)) CString& operator=(const CString& other);
    CString& operator=(const char* psz);
    CString& operator+=(const CString& other);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);
    void Empty();
    CString Left(int nCount) const;

    // Direct access for APIs that fill a buffer: GetBuffer gives room for nMinLength
    // characters plus a terminator; ReleaseBuffer takes the length up to the first NUL
    // (or nNewLength when given).
    char* GetBuffer(int nMinLength);
    void ReleaseBuffer(int nNewLength = -1);

private:
    void Assign(const char* pch, int nLength);
    void Append(const char* pch, int nLength);
    void Reserve(int nCapacity);

    char* m_pszData;
    int m_nLength;
    int m_nCapacity;
};

CString operator+(const CString& left, const CString& right);
CString operator+(const CString& left, const char* right);
CString operator+(const char* left, const CString& right);
bool operator==(const CString& left, const char* right);
inline bool operator!=(const CString& left, const char* right) { return !(left == right); }

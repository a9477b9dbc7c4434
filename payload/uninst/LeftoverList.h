// CLeftoverList: what the uninstaller could not remove, one line per item, for the final box.
#pragma once
#include <windows.h>

class CLeftoverList
{
public:
    CLeftoverList();

    // One line: pszPrefix (may be empty) followed by pszItem.
    void Add(const char* pszPrefix, const char* pszItem);

    BOOL IsEmpty() const { return m_nCount == 0; }
    // The lines, each ending in a line break; the last ones give way to "..." when full.
    const char* GetText() const { return m_szText; }

    // The text's room, terminator included.
    static const int LIST_CAPACITY = 2048;

private:
    char m_szText[LIST_CAPACITY];
    int m_cchText;
    int m_nCount;
    BOOL m_bFull;
};

/*
 * Appends lines to one fixed buffer at a tracked length, until the first that does not fit closes
 * the list for good.
 */
#include "LeftoverList.h"

static const char s_szMore[] = "...\n";
static const int MORE_LENGTH = sizeof s_szMore - 1;

CLeftoverList::CLeftoverList() : m_cchText(0), m_nCount(0), m_bFull(FALSE)
{
    m_szText[0] = 0;
}

void CLeftoverList::Add(const char* pszPrefix, const char* pszItem)
{
    ++m_nCount;
    if (m_bFull)
        return;
    // The 1 is the line break; text stops at 2043 characters, so "...\n" and the terminator still
    // fit 2048.
    int cchLine = lstrlenA(pszPrefix) + lstrlenA(pszItem) + 1;
    // Room is always kept for the line that says the list goes on.
    if (m_cchText + cchLine + MORE_LENGTH >= LIST_CAPACITY) {
        lstrcpyA(m_szText + m_cchText, s_szMore);
        m_cchText += MORE_LENGTH;
        m_bFull = TRUE;
        return;
    }
    char* pszLine = m_szText + m_cchText;
    lstrcpyA(pszLine, pszPrefix);
    lstrcatA(pszLine, pszItem);
    lstrcatA(pszLine, "\n");
    m_cchText += cchLine;
}

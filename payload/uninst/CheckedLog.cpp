#include "CheckedLog.h"
#include "ProductItems.h"

CCheckedLog::CCheckedLog() : m_pItems(nullptr), m_nCount(0)
{
    m_szProductFolder[0] = 0;
}

CCheckedLog::~CCheckedLog()
{
    if (m_pItems)
        HeapFree(GetProcessHeap(), 0, m_pItems);
}

BOOL CCheckedLog::Check(const CLogFile& log, const char* pszProductFolder)
{
    m_nCount = 0;
    lstrcpynA(m_szProductFolder, pszProductFolder, PATH_CAPACITY);
    if (log.GetCount() > 0) {
        m_pItems = (Item*)HeapAlloc(GetProcessHeap(), 0, log.GetCount() * sizeof(Item));
        if (!m_pItems)
            return FALSE;
    }
    for (int i = 0; i < log.GetCount(); ++i) {
        if (!TakeRecord(log, i))
            return FALSE;
        ++m_nCount;
    }
    // Directories last: a shortcut recorded after its folder still vouches for it.
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pItems[i].dwKind == LOG_DIRECTORY && !IsRemovableDirectory(m_pItems[i].szText) &&
            !IsOnRecordedPath(log, i))
            return FALSE;
    }
    return TRUE;
}

// The installation records paths as the user typed them: a folder typed as "A\..\B" makes "A"
// on its way, records it, and records the files as "A\..\B\...". Such a level is a folder above
// a recorded file or shortcut in the recorded text, although not in the canonical form.
BOOL CCheckedLog::IsOnRecordedPath(const CLogFile& log, int nDirectory) const
{
    char szDirectory[PATH_CAPACITY];
    char szText[PATH_CAPACITY];
    log.GetText(nDirectory, szDirectory);
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pItems[i].dwKind != LOG_FILE && m_pItems[i].dwKind != LOG_SHORTCUT)
            continue;
        log.GetText(i, szText);
        if (PathIsSameOrAncestor(szDirectory, szText))
            return TRUE;
    }
    return FALSE;
}

BOOL CCheckedLog::TakeRecord(const CLogFile& log, int nIndex)
{
    Item& item = m_pItems[nIndex];
    item.dwKind = log.GetKind(nIndex);
    char szText[PATH_CAPACITY];
    log.GetText(nIndex, szText);
    if (item.dwKind == LOG_REGKEY) {
        lstrcpyA(item.szText, szText);
        return IsProductKey(item.szText);
    }
    if (!PathCanonicalize(item.szText, szText))
        return FALSE;
    switch (item.dwKind) {
    case LOG_FILE:
        return IsProductFile(item.szText, m_szProductFolder);
    case LOG_SHORTCUT:
        return IsProductShortcutName(PathGetName(item.szText));
    default:
        return TRUE;
    }
}

BOOL CCheckedLog::IsRemovableDirectory(const char* pszPath) const
{
    if (PathIsSameOrAncestor(pszPath, m_szProductFolder))
        return TRUE;
    for (int i = 0; i < m_nCount; ++i) {
        char szFolder[PATH_CAPACITY];
        if (m_pItems[i].dwKind == LOG_SHORTCUT && PathGetFolder(szFolder, m_pItems[i].szText) &&
            PathIsSameOrAncestor(pszPath, szFolder))
            return TRUE;
    }
    return FALSE;
}

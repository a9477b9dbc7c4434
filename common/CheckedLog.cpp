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
        if (m_pItems[i].dwKind == LOG_DIRECTORY && !IsRemovableDirectory(log, i))
            return FALSE;
    }
    return TRUE;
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

// The product's folder or a folder above it, or a recorded shortcut's folder or one above it.
// The installation also records paths as the user typed them: a folder typed as "A\..\B" makes
// "A" on its way, records it, and records the files as "A\..\B\...". Such a level is a folder
// above a recorded file or shortcut in the recorded text, although not in the canonical form.
BOOL CCheckedLog::IsRemovableDirectory(const CLogFile& log, int nDirectory) const
{
    const char* pszPath = m_pItems[nDirectory].szText;
    if (PathIsSameOrAncestor(pszPath, m_szProductFolder))
        return TRUE;
    char szRecorded[PATH_CAPACITY];
    log.GetText(nDirectory, szRecorded);
    for (int i = 0; i < m_nCount; ++i) {
        DWORD dwKind = m_pItems[i].dwKind;
        char szFolder[PATH_CAPACITY];
        char szText[PATH_CAPACITY];
        if (dwKind == LOG_SHORTCUT && PathGetFolder(szFolder, m_pItems[i].szText) &&
            PathIsSameOrAncestor(pszPath, szFolder))
            return TRUE;
        if (dwKind == LOG_FILE || dwKind == LOG_SHORTCUT) {
            log.GetText(i, szText);
            if (PathIsSameOrAncestor(szRecorded, szText))
                return TRUE;
        }
    }
    return FALSE;
}

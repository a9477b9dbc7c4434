#include "CheckedLog.h"
#include "ProductItems.h"

CCheckedLog::CCheckedLog()
    : m_pItems(nullptr), m_nCount(0), m_nRefusedRecord(-1), m_refusalRule(RULE_NONE)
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
    m_nRefusedRecord = -1;
    m_refusalRule = RULE_NONE;
    lstrcpynA(m_szProductFolder, pszProductFolder, PATH_CAPACITY);
    if (m_pItems) {
        HeapFree(GetProcessHeap(), 0, m_pItems);
        m_pItems = nullptr;
    }
    if (log.GetCount() > 0) {
        m_pItems = (Item*)HeapAlloc(GetProcessHeap(), 0, log.GetCount() * sizeof(Item));
        if (!m_pItems)
            return Refuse(-1, RULE_NO_MEMORY);
    }
    if (!m_shellFolders.Read(m_szProductFolder))
        return Refuse(-1, RULE_SHELL_FOLDERS_UNREAD);
    for (int i = 0; i < log.GetCount(); ++i) {
        LogRule rule = TakeRecord(log, i);
        if (rule != RULE_NONE)
            return Refuse(i, rule);
        ++m_nCount;
    }
    return TRUE;
}

// No record of a refused log may be used.
BOOL CCheckedLog::Refuse(int nRecord, LogRule rule)
{
    m_nCount = 0;
    m_nRefusedRecord = nRecord;
    m_refusalRule = rule;
    return FALSE;
}

LogRule CCheckedLog::TakeRecord(const CLogFile& log, int nIndex)
{
    Item& item = m_pItems[nIndex];
    item.dwKind = log.GetKind(nIndex);
    item.bKept = FALSE;
    char szText[PATH_CAPACITY];
    log.GetText(nIndex, szText);
    if (item.dwKind == LOG_REGKEY) {
        lstrcpyA(item.szText, szText);
        return IsProductKey(item.szText) ? RULE_NONE : RULE_NOT_PRODUCT_KEY;
    }
    LogRule rule = TakePath(szText, item);
    return rule != RULE_NONE ? rule : CheckPlace(item);
}

// The record's text must be its own canonical form. Its form and its share are checked on the
// text alone, before the canonical form looks the path up: on Windows GetLongPathNameA opens
// each level, and so would reach any server a record names (Wine's returns a server path
// untouched, so no test here can see it).
LogRule CCheckedLog::TakePath(const char* pszText, Item& item) const
{
    switch (PathCheckForm(pszText)) {
    case PATH_DEVICE_FORM:
        return RULE_DEVICE_FORM;
    case PATH_STREAM:
        return RULE_STREAM;
    case PATH_NOT_IN_FORM:
        return RULE_NOT_IN_FORM;
    case PATH_IN_FORM:
        break;
    }
    if (!PathIsOnShareOf(pszText, m_szProductFolder))
        return RULE_FOREIGN_SHARE;
    if (!PathCanonicalize(item.szText, pszText) || !PathEqual(item.szText, pszText))
        return RULE_NOT_CANONICAL;
    return RULE_NONE;
}

LogRule CCheckedLog::CheckPlace(Item& item) const
{
    const char* pszPath = item.szText;
    char szFolder[PATH_CAPACITY];
    switch (item.dwKind) {
    case LOG_FILE:
        return IsProductFile(pszPath, m_szProductFolder) ? RULE_NONE : RULE_NOT_PRODUCT_FILE;
    case LOG_SHORTCUT:
        if (!IsProductShortcutName(PathGetName(pszPath)))
            return RULE_NOT_SHORTCUT_NAME;
        return PathGetFolder(szFolder, pszPath) && m_shellFolders.IsShortcutFolder(szFolder) ? RULE_NONE
                                                                                           : RULE_SHORTCUT_PLACE;
    default:  // LOG_DIRECTORY, the only kind left (CLogFile)
        return CheckDirectoryPlace(item);
    }
}

// First the folders that no log may remove, whatever else a record is: a Programs folder is
// itself one of the shell's folders, and the product's folder may lie inside one.
LogRule CCheckedLog::CheckDirectoryPlace(Item& item) const
{
    const char* pszPath = item.szText;
    if (m_shellFolders.IsSystemFolderOrAbove(pszPath))
        return RULE_SYSTEM_FOLDER;
    if (m_shellFolders.IsShellFolderOrAbove(pszPath))
        return RULE_SHELL_FOLDER;
    if (PathIsSameOrAncestor(pszPath, m_szProductFolder) || m_shellFolders.IsInPrograms(pszPath, TRUE))
        return RULE_NONE;
    item.bKept = m_shellFolders.IsInPrograms(pszPath, FALSE);
    return item.bKept ? RULE_NONE : RULE_DIRECTORY_PLACE;
}

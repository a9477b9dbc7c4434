#include "CheckedFile.h"

static CCheckedFile::Result CheckedResult(CCheckedItem::OpenResult result)
{
    switch (result) {
    case CCheckedItem::ITEM_OPENED:
        return CCheckedFile::FILE_READY;
    case CCheckedItem::ITEM_ELSEWHERE:
        return CCheckedFile::FILE_ELSEWHERE;
    default:
        return CCheckedFile::FILE_FAILED;
    }
}

CCheckedFile::Result CCheckedFile::Replace(const char* pszPath, DWORD dwAccess, DWORD dwAttributes)
{
    return Open(pszPath, dwAccess, dwAttributes, FALSE);
}

CCheckedFile::Result CCheckedFile::OpenAlways(const char* pszPath, DWORD dwAccess, DWORD dwAttributes)
{
    return Open(pszPath, dwAccess, dwAttributes, TRUE);
}

// The name is opened as itself, not followed, with the access that deletes it as well.
CCheckedFile::Result CCheckedFile::Open(const char* pszPath, DWORD dwAccess, DWORD dwAttributes, BOOL bKeepBytes)
{
    CCheckedItem::OpenResult opened = m_item.Open(pszPath, dwAccess | DELETE, 0);
    if (opened == CCheckedItem::ITEM_GONE)
        return CheckedResult(m_item.Create(pszPath, dwAccess, 0, dwAttributes));
    if (opened != CCheckedItem::ITEM_OPENED)
        return CheckedResult(opened);
    if (m_item.IsDirectory()) {
        m_item.Close();
        return FILE_FAILED;
    }
    if (m_item.GetLinkCount() > 1)
        return TakeName(pszPath, dwAccess, dwAttributes);
    if (bKeepBytes || SetEndOfFile(m_item.GetHandle()))
        return FILE_READY;
    m_item.Close();
    return FILE_FAILED;
}

// The held hard link loses this name when its handle closes; a new file is then made under it,
// which fails, leaving nothing written, if anything has taken the name meanwhile.
CCheckedFile::Result CCheckedFile::TakeName(const char* pszPath, DWORD dwAccess, DWORD dwAttributes)
{
    BOOL bMarked = m_item.MarkForDeletion();
    m_item.Close();
    if (!bMarked)
        return FILE_FAILED;
    return CheckedResult(m_item.Create(pszPath, dwAccess, 0, dwAttributes));
}

BOOL CCheckedFile::Delete(const char* pszPath)
{
    CCheckedItem item;
    CCheckedItem::OpenResult opened = item.Open(pszPath, DELETE, 0);
    if (opened == CCheckedItem::ITEM_GONE)
        return TRUE;
    return opened == CCheckedItem::ITEM_OPENED && !item.IsDirectory() && item.MarkForDeletion();
}

// CTreeCtrl: a tree-view control, each member one TVM_ message (ANSI forms).
#pragma once
#include "Wnd.h"
#include <commctrl.h>

class CImageList;

class CTreeCtrl : public CWnd
{
public:
    // operations
    // InsertItem: the new item's handle, or null.
    HTREEITEM InsertItem(UINT nMask, const char* pszItem, int nImage, int nSelectedImage,
                         UINT nState, UINT nStateMask, LPARAM lParam, HTREEITEM hParent,
                         HTREEITEM hInsertAfter);
    HTREEITEM InsertItem(const char* pszItem, int nImage, int nSelectedImage,
                         HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem)
    {
        return (BOOL)SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem));
    }
    // SelectItem: makes hItem the selection (TVGN_CARET).
    BOOL SelectItem(HTREEITEM hItem)
    {
        return (BOOL)SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem));
    }
    // Expand: nCode TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE.
    BOOL Expand(HTREEITEM hItem, UINT nCode)
    {
        return (BOOL)SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem));
    }
    // SetImageList: nImageListType TVSIL_NORMAL or TVSIL_STATE; the previous list's handle.
    HIMAGELIST SetImageList(CImageList* pImageList, int nImageListType);

    // attributes; each walk returns null when there is no such item
    CString GetItemText(HTREEITEM hItem) const;
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
    }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
};

/*
 * Packs its arguments into the structures that the tree-view messages read or fill and sends them
 * to the window; no tree state is kept here, so every answer comes from the control.
 */
#include "TreeCtrl.h"
#include "ImageList.h"

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, const char* pszItem, int nImage, int nSelectedImage,
                                UINT nState, UINT nStateMask, LPARAM lParam, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCTA tvis;
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    // The control reads only the members that nMask names; the shorter overload can therefore pass
    // zeros for state and lParam.
    tvis.item.mask = nMask;
    tvis.item.pszText = const_cast<char*>(pszItem);
    tvis.item.iImage = nImage;
    tvis.item.iSelectedImage = nSelectedImage;
    tvis.item.state = nState;
    tvis.item.stateMask = nStateMask;
    tvis.item.lParam = lParam;
    return reinterpret_cast<HTREEITEM>(
        SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&tvis)));
}

HTREEITEM CTreeCtrl::InsertItem(const char* pszItem, int nImage, int nSelectedImage,
                                HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, pszItem, nImage,
                      nSelectedImage, 0, 0, 0, hParent, hInsertAfter);
}

HIMAGELIST CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // pImageList must not be null, since its handle is read before the message is sent.
    return reinterpret_cast<HIMAGELIST>(SendMessage(
        TVM_SETIMAGELIST, nImageListType, reinterpret_cast<LPARAM>(pImageList->m_hImageList)));
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    char szText[MAX_PATH];
    TVITEMA item;
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = szText;
    item.cchTextMax = MAX_PATH;
    // When the message fails, pszText still points at this empty string, so the result is an empty
    // text and not stack garbage.
    szText[0] = 0;
    SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // The control may point pszText at its own copy instead of filling the buffer.
    return CString(item.pszText);
}

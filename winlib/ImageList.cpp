#include "ImageList.h"
#include "CommonControls.h"

CImageList::~CImageList()
{
    // A list exists only if the common controls were loaded to make it.
    if (m_hImageList)
        AfxGetCommonControls()->pfnImageList_Destroy(m_hImageList);
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    const CommonControls* pcc = AfxGetCommonControls();
    if (!pcc || m_hImageList)
        return FALSE;
    m_hImageList = pcc->pfnImageList_LoadImageA(GetModuleHandleA(nullptr),
                                                MAKEINTRESOURCEA(nBitmapID), cx, nGrow, crMask,
                                                IMAGE_BITMAP, 0);
    return m_hImageList != nullptr;
}

// CImageList: an image list made from a bitmap of the program's resources; destroyed with
// the object.
#pragma once
#include <windows.h>
#include <commctrl.h>

class CImageList
{
public:
    CImageList() : m_hImageList(nullptr) {}
    ~CImageList();

    // Create: pictures of width cx side by side in bitmap nBitmapID, crMask the transparent
    // colour, nGrow the room added when the list fills; FALSE when it cannot be made.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);

    HIMAGELIST m_hImageList;

private:
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
};

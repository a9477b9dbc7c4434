// The common controls library, loaded from the system directory on first use (it is not
// one of the system's known DLLs, so importing it would take a copy from the program's
// folder). The wrappers call it only through these pointers.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

struct CommonControls
{
    INT_PTR(WINAPI* pfnPropertySheetA)(LPCPROPSHEETHEADERA);
    HPROPSHEETPAGE(WINAPI* pfnCreatePropertySheetPageA)(LPCPROPSHEETPAGEA);
    BOOL(WINAPI* pfnDestroyPropertySheetPage)(HPROPSHEETPAGE);
    HIMAGELIST(WINAPI* pfnImageList_LoadImageA)(HINSTANCE, LPCSTR, int, int, COLORREF, UINT,
                                                UINT);
    BOOL(WINAPI* pfnImageList_Destroy)(HIMAGELIST);
};

// The library's entry points, with the tree view and the other standard control classes
// registered; null when the library or one of its functions is missing.
const CommonControls* AfxGetCommonControls();

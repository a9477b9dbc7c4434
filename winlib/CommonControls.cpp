/*
 * Resolves the comctl32.dll functions once into a single static table and hands out its address.
 * The first AfxGetCommonControls call runs ComCtlLoad, which fills the table through ComCtlGetProc
 * and then registers the control classes. Later calls reuse the stored outcome.
 */
#include "CommonControls.h"
#include "SystemLibrary.h"

static CommonControls s_commonControls;
static BOOL s_bTried = FALSE;
static BOOL s_bLoaded = FALSE;

// Stores the entry point into *ppfn, a pointer of its own type (copied, since a cast
// between function pointer types is what the compiler warns about).
static BOOL ComCtlGetProc(HMODULE hModule, const char* pszName, void* ppfn)
{
    FARPROC pfn = GetProcAddress(hModule, pszName);
    CopyMemory(ppfn, &pfn, sizeof pfn);
    return pfn != nullptr;
}

static BOOL ComCtlLoad()
{
    HMODULE hModule = AfxLoadSystemLibrary("comctl32.dll");
    if (!hModule)
        return FALSE;
    typedef BOOL(WINAPI * InitProc)(const INITCOMMONCONTROLSEX*);
    InitProc pfnInitCommonControlsEx;
    CommonControls& cc = s_commonControls;
    // The chain stops at the first missing export and leaves later pointers null; callers never
    // see such a partial table, because the FALSE result makes AfxGetCommonControls return null.
    if (!ComCtlGetProc(hModule, "InitCommonControlsEx", &pfnInitCommonControlsEx) ||
        !ComCtlGetProc(hModule, "PropertySheetA", &cc.pfnPropertySheetA) ||
        !ComCtlGetProc(hModule, "CreatePropertySheetPageA", &cc.pfnCreatePropertySheetPageA) ||
        !ComCtlGetProc(hModule, "DestroyPropertySheetPage", &cc.pfnDestroyPropertySheetPage) ||
        !ComCtlGetProc(hModule, "ImageList_LoadImageA", &cc.pfnImageList_LoadImageA) ||
        !ComCtlGetProc(hModule, "ImageList_Destroy", &cc.pfnImageList_Destroy))
        return FALSE;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    return pfnInitCommonControlsEx(&icc);
}

const CommonControls* AfxGetCommonControls()
{
    if (!s_bTried) {
        // Set before loading, so a failure is remembered too and the load is not retried.
        s_bTried = TRUE;
        s_bLoaded = ComCtlLoad();
    }
    return s_bLoaded ? &s_commonControls : nullptr;
}

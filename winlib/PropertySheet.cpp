#include "PropertySheet.h"
#include "CommonControls.h"

static const char s_szSheetProp[] = "WinlibPropertySheet";
// The sheet whose window is about to be created, and the hook that waits for it.
static CPropertySheet* s_pSheetCreating = nullptr;
static HHOOK s_hCreationHook = nullptr;

CPropertySheet::CPropertySheet(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption), m_pParentWnd(pParentWnd), m_ppPages(nullptr), m_nPages(0),
      m_nPageCapacity(0), m_pfnSheetProc(nullptr), m_bFinished(FALSE), m_lInitResult(0)
{
    ZeroMemory(&m_psh, sizeof m_psh);
    // The first layout: every version of the common controls accepts it.
    m_psh.dwSize = PROPSHEETHEADERA_V1_SIZE;
    m_psh.dwFlags = PSH_HASHELP;
    m_psh.hInstance = GetModuleHandleA(nullptr);
    m_psh.pszCaption = m_strCaption;
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::~CPropertySheet() { delete[] m_ppPages; }

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (m_nPages == m_nPageCapacity) {
        int nCapacity = m_nPageCapacity ? m_nPageCapacity * 2 : 4;
        CPropertyPage** ppPages = new CPropertyPage*[nCapacity];
        CopyMemory(ppPages, m_ppPages, m_nPages * sizeof *ppPages);
        delete[] m_ppPages;
        m_ppPages = ppPages;
        m_nPageCapacity = nCapacity;
    }
    m_ppPages[m_nPages++] = pPage;
    pPage->m_pOwnerSheet = this;
}

BOOL CPropertySheet::CreatePageHandles(HPROPSHEETPAGE* phPages)
{
    const CommonControls* pcc = AfxGetCommonControls();
    for (int i = 0; i < m_nPages; ++i) {
        phPages[i] = pcc->pfnCreatePropertySheetPageA(&m_ppPages[i]->m_psp);
        if (!phPages[i]) {
            while (i-- > 0)
                pcc->pfnDestroyPropertySheetPage(phPages[i]);
            return FALSE;
        }
    }
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    const CommonControls* pcc = AfxGetCommonControls();
    if (!pcc || m_nPages == 0)
        return -1;
    HPROPSHEETPAGE* phPages = new HPROPSHEETPAGE[m_nPages];
    INT_PTR nResult = -1;
    if (CreatePageHandles(phPages)) {
        m_psh.dwFlags &= ~PSH_PROPSHEETPAGE;
        m_psh.pszCaption = m_strCaption;
        m_psh.hwndParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
        m_psh.nPages = m_nPages;
        m_psh.phpage = phPages;
        m_bFinished = FALSE;
        // The sheet's window is attached as it is created, before its first page exists,
        // so that the pages can reach it from their first activation on. (When the
        // platform reports the finished sheet to its callback differs between versions.)
        s_pSheetCreating = this;
        s_hCreationHook = SetWindowsHookExA(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
        INT_PTR nShown = s_hCreationHook ? pcc->pfnPropertySheetA(&m_psh) : -1;
        if (s_hCreationHook)
            UnhookWindowsHookEx(s_hCreationHook);
        s_hCreationHook = nullptr;
        s_pSheetCreating = nullptr;
        // The sheet takes over the page handles, also when it fails to open.
        if (nShown >= 0)
            nResult = m_bFinished ? ID_WIZFINISH : IDCANCEL;
    }
    delete[] phPages;
    return nResult;
}

BOOL CPropertySheet::OnInitDialog() { return (BOOL)m_lInitResult; }

LRESULT CALLBACK CPropertySheet::CreationHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    HHOOK hHook = s_hCreationHook;
    if (nCode == HCBT_CREATEWND && s_pSheetCreating) {
        const CREATESTRUCTA* pcs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        if (!(pcs->style & WS_CHILD)) {
            UnhookWindowsHookEx(hHook);
            s_hCreationHook = nullptr;
            s_pSheetCreating->AttachSheet(reinterpret_cast<HWND>(wParam));
            s_pSheetCreating = nullptr;
        }
    }
    return CallNextHookEx(hHook, nCode, wParam, lParam);
}

void CPropertySheet::AttachSheet(HWND hWnd)
{
    m_hWnd = hWnd;
    SetPropA(hWnd, s_szSheetProp, this);
    LONG_PTR pfnNew = reinterpret_cast<LONG_PTR>(SheetWndProc);
    // Subclass in the window's own character set, so that its messages pass unconverted.
    m_pfnSheetProc = reinterpret_cast<WNDPROC>(IsWindowUnicode(hWnd)
        ? SetWindowLongPtrW(hWnd, GWLP_WNDPROC, pfnNew)
        : SetWindowLongPtrA(hWnd, GWLP_WNDPROC, pfnNew));
}

LRESULT CPropertySheet::CallSheetProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return IsWindowUnicode(m_hWnd) ? CallWindowProcW(m_pfnSheetProc, m_hWnd, nMsg, wParam, lParam)
                                   : CallWindowProcA(m_pfnSheetProc, m_hWnd, nMsg, wParam, lParam);
}

LRESULT CALLBACK CPropertySheet::SheetWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CPropertySheet* pSheet = static_cast<CPropertySheet*>(GetPropA(hWnd, s_szSheetProp));
    if (nMsg == WM_INITDIALOG) {
        pSheet->m_lInitResult = pSheet->CallSheetProc(nMsg, wParam, lParam);
        return pSheet->OnInitDialog();
    }
    LRESULT lResult;
    if (pSheet->OnWndMsg(nMsg, wParam, lParam, &lResult))
        return lResult;
    lResult = pSheet->CallSheetProc(nMsg, wParam, lParam);
    if (nMsg == WM_NCDESTROY) {
        RemovePropA(hWnd, s_szSheetProp);
        pSheet->m_hWnd = nullptr;
    }
    return lResult;
}

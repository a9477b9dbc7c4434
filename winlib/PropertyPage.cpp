/*
 * Connects one page's window to its object and turns the sheet's notifications into virtual calls.
 * The constructor puts the object in m_psp.lParam, and PageProc recovers it from there at
 * WM_INITDIALOG, then from DWLP_USER. Notifications from the sheet go to OnSheetNotify, whose
 * result returns through DWLP_MSGRESULT; everything else takes CDialog's path.
 */
#include "PropertyPage.h"
#include "PropertySheet.h"

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate), m_bFirstSetActive(TRUE), m_pOwnerSheet(nullptr)
{
    ZeroMemory(&m_psp, sizeof m_psp);
    // The first layout: every version of the common controls accepts it.
    m_psp.dwSize = PROPSHEETPAGEA_V1_SIZE;
    m_psp.dwFlags = PSP_HASHELP;
    m_psp.hInstance = GetModuleHandleA(nullptr);
    m_psp.pszTemplate = MAKEINTRESOURCEA(nIDTemplate);
    if (nIDCaption) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = MAKEINTRESOURCEA(nIDCaption);
    }
    m_psp.pfnDlgProc = PageProc;
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation follows OnInitDialog, which has just filled the controls.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

LRESULT CPropertyPage::OnWizardNext() { return 0; }

LRESULT CPropertyPage::OnWizardBack() { return 0; }

// Finish brings no OnKillActive, so nothing is transferred here; an override that needs the
// controls' latest values calls UpdateData(TRUE) itself.
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

// Writes *pResult only when it returns TRUE; PageProc relies on this and reads its uninitialised
// lResult only then.
BOOL CPropertyPage::OnSheetNotify(const NMHDR* pnmh, LRESULT* pResult)
{
    switch (pnmh->code) {
    case PSN_SETACTIVE:         // 0 shows the page, -1 skips it
        *pResult = OnSetActive() ? 0 : -1;
        return TRUE;
    // The senses are opposite, hence the negation: a failed check makes OnKillActive return FALSE,
    // the result becomes 1 and the page stays.
    case PSN_KILLACTIVE:        // TRUE keeps the page active
        *pResult = !OnKillActive();
        return TRUE;
    case PSN_WIZNEXT:
        *pResult = OnWizardNext();
        return TRUE;
    case PSN_WIZBACK:
        *pResult = OnWizardBack();
        return TRUE;
    case PSN_WIZFINISH: {       // nonzero keeps the wizard open
        BOOL bFinish = OnWizardFinish();
        // This flag makes the sheet's DoModal return ID_WIZFINISH instead of IDCANCEL.
        if (bFinish && m_pOwnerSheet)
            m_pOwnerSheet->m_bFinished = TRUE;
        *pResult = !bFinish;
        return TRUE;
    }
    }
    return FALSE;
}

INT_PTR CALLBACK CPropertyPage::PageProc(HWND hDlg, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_INITDIALOG) {
        const PROPSHEETPAGEA* ppsp = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
        CPropertyPage* pPage = reinterpret_cast<CPropertyPage*>(ppsp->lParam);
        pPage->AttachDialog(hDlg);
        return pPage->OnInitDialog();
    }
    CPropertyPage* pPage = reinterpret_cast<CPropertyPage*>(GetWindowLongPtrA(hDlg, DWLP_USER));
    if (!pPage)
        return FALSE;
    if (nMsg == WM_NOTIFY) {
        const NMHDR* pnmh = reinterpret_cast<const NMHDR*>(lParam);
        LRESULT lResult;
        // The sheet is the page's parent. Notifications from the page's own controls have another
        // sender and go on to the message map.
        if (pnmh->hwndFrom == ::GetParent(hDlg) && pPage->OnSheetNotify(pnmh, &lResult)) {
            SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, lResult);
            return TRUE;
        }
    }
    return pPage->OnDialogMessage(nMsg, wParam, lParam);
}

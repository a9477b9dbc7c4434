#include "WelcomeDlg.h"
#include "AllControlsSheet.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CWelcomeDlg)

BEGIN_MESSAGE_MAP(CWelcomeDlg, CPropertyPage)
END_MESSAGE_MAP()

CWelcomeDlg::CWelcomeDlg() : CPropertyPage(IDD_WELCOME), m_pSheet(nullptr)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CWelcomeDlg::DoDataExchange(CDataExchange*) {}

BOOL CWelcomeDlg::OnSetActive()
{
    // Next alone: there is no page to go back to.
    m_pSheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

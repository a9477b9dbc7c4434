/*
 * Two check boxes edit global choices, which outlive the page; the constructor sets both before
 * any exchange reads them.
 */
#include "ShortcutKeyDlg.h"
#include "AllControlsSheet.h"
#include "DataExchange.h"
#include "SetupChoices.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CShortcutKeyDlg)

BEGIN_MESSAGE_MAP(CShortcutKeyDlg, CPropertyPage)
END_MESSAGE_MAP()

CShortcutKeyDlg::CShortcutKeyDlg() : CPropertyPage(IDD_SHORTCUT_KEY, 0), m_pSheet(nullptr)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    // Constructing another page would overwrite what the user chose.
    g_bAssignHotkey = TRUE;
    g_bDesktopIcon = TRUE;
}

CShortcutKeyDlg::~CShortcutKeyDlg() {}

void CShortcutKeyDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_ASSIGN_HOTKEY, g_bAssignHotkey);
    DDX_Check(pDX, IDC_DESKTOP_ICON, g_bDesktopIcon);
}

BOOL CShortcutKeyDlg::OnSetActive()
{
    // Posted, so the buttons change after this activation returns. The constructor leaves m_pSheet
    // null, so it must be set first.
    m_pSheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
    return CPropertyPage::OnSetActive();
}

BOOL CShortcutKeyDlg::OnWizardFinish()
{
    // Finish alone does not give up the page: the check boxes are stored here.
    UpdateData(TRUE);
    return CPropertyPage::OnWizardFinish();
}

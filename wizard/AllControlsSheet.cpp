/*
 * Assembles the wizard from pages held as members, and gives the icon to the sheet's header and
 * then to its window, once that exists.
 */
#include "AllControlsSheet.h"
#include "resource.h"

IMPLEMENT_DYNAMIC(CAllControlsSheet)

BEGIN_MESSAGE_MAP(CAllControlsSheet, CPropertySheet)
    ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

CAllControlsSheet::CAllControlsSheet(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
    m_psh.dwFlags &= ~PSH_HASHELP;

    // LoadIconA returns a shared icon, which must not be destroyed.
    m_hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    m_psh.dwFlags |= PSH_USEHICON;
    m_psh.hIcon = m_hIcon;

    // The order of these calls is the order of the pages. m_pSheet must be set before a page is
    // shown: the destination and program-folder pages post their button states through it in
    // OnSetActive.
    AddPage(&m_welcomePage);
    m_welcomePage.m_pSheet = this;
    AddPage(&m_destinationPage);
    m_destinationPage.m_pSheet = this;
    AddPage(&m_programFolderPage);
    m_programFolderPage.m_pSheet = this;
    AddPage(&m_shortcutKeyPage);
    m_shortcutKeyPage.m_pSheet = this;
}

BOOL CAllControlsSheet::OnInitDialog()
{
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    return CPropertySheet::OnInitDialog();
}

HCURSOR CAllControlsSheet::OnQueryDragIcon() { return m_hIcon; }

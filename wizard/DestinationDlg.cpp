#include "DestinationDlg.h"
#include "AllControlsSheet.h"
#include "BrowseDirDlg.h"
#include "DataExchange.h"
#include "AcceptDirectory.h"
#include "SetupChoices.h"
#include "Directories.h"
#include "Product.h"
#include "RegistryValue.h"
#include "ShellFolders.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CDestinationDlg)

BEGIN_MESSAGE_MAP(CDestinationDlg, CPropertyPage)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

// g_strInstallDir := the canonical form of pszDir, when it has one and the product's files fit
// into it.
static BOOL DestTakeDirectory(const char* pszDir)
{
    CString strDir;
    if (!DirGetCanonicalPath(pszDir, strDir) || !ProductFitsInto(strDir))
        return FALSE;
    g_strInstallDir = strDir;
    return TRUE;
}

// g_strInstallDir := the program-files directory + "\Tarvello", or "C:\Tarvello" when it
// cannot be read. An unopened key gets the same default as an unreadable value: an empty
// directory would only be refused on Next until the user browsed. So does a directory too
// long for the product's files, which would pass the page and fail after Finish, and one
// without a canonical form, which the installation could not log as it makes it. The page
// shows the canonical form, the one that is made and logged.
static void DestReadDefaultDirectory()
{
    CString strProgramFiles;
    if (!RegReadStringValue(HKEY_LOCAL_MACHINE, CURRENT_VERSION_KEY, PROGRAM_FILES_VALUE, strProgramFiles) ||
        !DestTakeDirectory(strProgramFiles + g_szInstallSubdir))
        DestTakeDirectory(g_szDefaultInstallDir);
}

CDestinationDlg::CDestinationDlg()
    : CPropertyPage(IDD_DESTINATION, 0), m_pSheet(nullptr), m_bBrowsed(FALSE), m_bForward(FALSE)
{
    DestReadDefaultDirectory();
    m_psp.dwFlags &= ~PSP_HASHELP;
}

CDestinationDlg::~CDestinationDlg() {}

void CDestinationDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DESTINATION_DIR, g_strInstallDir);
}

void CDestinationDlg::OnBrowse()
{
    CBrowseDirDlg dlgBrowse(nullptr);
    if (dlgBrowse.DoModal() != IDOK)
        return;
    g_strInstallDir = dlgBrowse.m_strPath;
    UpdateData(FALSE);
    // The browse dialog has checked the directory as Next would.
    m_bBrowsed = TRUE;
}

BOOL CDestinationDlg::OnSetActive()
{
    m_bForward = FALSE;
    m_pSheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

LRESULT CDestinationDlg::OnWizardNext()
{
    m_bForward = TRUE;
    return CPropertyPage::OnWizardNext();
}

BOOL CDestinationDlg::OnKillActive()
{
    UpdateData(TRUE);
    // Back never checks; a browsed directory was checked by the browse dialog.
    if (m_bForward && !m_bBrowsed && !AcceptDirectory(g_strInstallDir)) {
        m_bForward = FALSE;
        return FALSE;
    }
    return CPropertyPage::OnKillActive();
}

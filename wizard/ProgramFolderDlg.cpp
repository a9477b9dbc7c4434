#include "ProgramFolderDlg.h"
#include "AllControlsSheet.h"
#include "DataExchange.h"
#include "SetupApp.h"
#include "SetupChoices.h"
#include "Directories.h"
#include "Paths.h"
#include "Product.h"
#include "MessageBox.h"
#include "resource.h"

static const int FOLDER_NAME_MAX = 260;
static const char s_szAllEntries[] = "\\*.*";

IMPLEMENT_DYNCREATE(CProgramFolderDlg)

BEGIN_MESSAGE_MAP(CProgramFolderDlg, CPropertyPage)
    ON_LBN_SELCHANGE(IDC_FOLDER_LIST, OnSelChangeFolderList)
END_MESSAGE_MAP()

// Only plain folders are offered, by the rule the page's check applies; a leading dot leaves
// one out as well.
static BOOL FolderIsOffered(const WIN32_FIND_DATAA& fd)
{
    return DirIsPlainAttributeWord(fd.dwFileAttributes) && fd.cFileName[0] != '.';
}

static void FolderListExisting(const CString& strProgramsDir, CListBox& listFolders)
{
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(strProgramsDir + s_szAllEntries, &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if (FolderIsOffered(fd))
            listFolders.AddString(fd.cFileName);
    } while (FindNextFileA(hFind, &fd));
    FindClose(hFind);
}

// The program folder strProgramsDir + "\" + strName, in canonical form, when it lies strictly
// below the canonical Programs folder (".." may lead anywhere), every shortcut's path fits,
// and the folder exists or can be made.
static BOOL FolderIsAcceptable(const CString& strProgramsDir, const CString& strName, CString& strFolder)
{
    CString strPrograms;
    if (!DirGetCanonicalPath(strProgramsDir, strPrograms) ||
        !DirGetCanonicalPath(DirJoin(strProgramsDir, strName), strFolder))
        return FALSE;
    if (!PathIsSameOrAncestor(strPrograms, strFolder) || PathEqual(strPrograms, strFolder))
        return FALSE;
    // A shortcut whose path reaches MAX_PATH characters is never saved.
    if (!ProductShortcutsFitInto(strFolder))
        return FALSE;
    return theApp.IsDirectory(strFolder) || theApp.TrialCreateDirectory(strFolder);
}

CProgramFolderDlg::CProgramFolderDlg() : CPropertyPage(IDD_PROGRAM_FOLDER, 0), m_pSheet(nullptr)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_strFolderName = PRODUCT_NAME;
}

CProgramFolderDlg::~CProgramFolderDlg() {}

void CProgramFolderDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_FOLDER_LIST, m_listFolders);
    DDX_Text(pDX, IDC_FOLDER_NAME, m_strFolderName);
    DDV_MaxChars(pDX, m_strFolderName, FOLDER_NAME_MAX);
}

BOOL CProgramFolderDlg::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_strProgramsDir = ProductReadProgramsDir();
    FolderListExisting(m_strProgramsDir, m_listFolders);
    return TRUE;
}

BOOL CProgramFolderDlg::OnSetActive()
{
    m_pSheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

void CProgramFolderDlg::OnSelChangeFolderList()
{
    int nIndex = m_listFolders.GetCurSel();
    // Without a current item there is no name to take; the typed one stays.
    if (nIndex == LB_ERR)
        return;
    m_listFolders.GetText(nIndex, m_strFolderName);
    UpdateData(FALSE);
}

BOOL CProgramFolderDlg::OnKillActive()
{
    // Back is checked as Next is: the global holds the folder that the page was left with, in
    // the form in which the installation makes and logs it.
    UpdateData(TRUE);
    CString strFolder;
    if (!FolderIsAcceptable(m_strProgramsDir, m_strFolderName, strFolder)) {
        AfxMessageBox(IDS_ERROR_CREATING_FOLDER, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    g_strProgramFolder = strFolder;
    return CPropertyPage::OnKillActive();
}

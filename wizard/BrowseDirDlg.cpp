#include "BrowseDirDlg.h"
#include "DataExchange.h"
#include "AcceptDirectory.h"
#include "Directories.h"
#include "Paths.h"
#include "Product.h"
#include "MessageBox.h"
#include "resource.h"

BOOL g_bSelectFirstFixedDrive = TRUE;

// The pictures of bitmap 110, in their order there.
enum
{
    BROWSE_IMAGE_FIXED_DRIVE,
    BROWSE_IMAGE_REMOVABLE_DRIVE,
    BROWSE_IMAGE_CDROM_DRIVE,
    BROWSE_IMAGE_FOLDER,
    BROWSE_IMAGE_OPEN_FOLDER,
};

static const char s_szSearchPattern[] = "*.*";
static const COLORREF BROWSE_MASK_COLOUR = RGB(255, 0, 255);

// A whole "\" at the end, never the trail byte of a double-byte character.
static BOOL BrowseEndsWithBackslash(const CString& str)
{
    return !str.IsEmpty() && *PathGetName(str) == 0;
}

// strDir + "\" + pszName, without doubling the separator after a drive root.
static CString BrowseJoin(const CString& strDir, const char* pszName)
{
    return BrowseEndsWithBackslash(strDir) ? strDir + pszName : DirJoin(strDir, pszName);
}

static BOOL BrowseIsDotName(const char* psz)
{
    return psz[0] == '.' && (psz[1] == 0 || (psz[1] == '.' && psz[2] == 0));
}

static BOOL BrowseIsSubdirectory(const WIN32_FIND_DATAA& fd)
{
    return (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !BrowseIsDotName(fd.cFileName);
}

static HTREEITEM BrowseInsertItem(CTreeCtrl& tree, const char* pszText, int nImage,
                                  int nSelectedImage, HTREEITEM hParent)
{
    return tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, pszText, nImage,
                           nSelectedImage, 0, 0, 0, hParent, TVI_LAST);
}

// The hidden child that makes a not yet read item expandable.
static void BrowseInsertPlaceholder(CTreeCtrl& tree, HTREEITEM hParent)
{
    BrowseInsertItem(tree, "", BROWSE_IMAGE_FOLDER, BROWSE_IMAGE_FOLDER, hParent);
}

BEGIN_MESSAGE_MAP(CBrowseDirDlg, CDialog)
    ON_NOTIFY(TVN_ITEMEXPANDINGA, IDC_DIR_TREE, OnItemExpandingTree)
    ON_NOTIFY(TVN_SELCHANGEDA, IDC_DIR_TREE, OnSelChangedTree)
END_MESSAGE_MAP()

CBrowseDirDlg::CBrowseDirDlg(CWnd* pParent) : CDialog(IDD_BROWSE_DIR, pParent) {}

CBrowseDirDlg::~CBrowseDirDlg() {}

void CBrowseDirDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_DIR_TREE, m_treeDirs);
    DDX_Control(pDX, IDC_FULL_PATH, m_editPath);
}

BOOL CBrowseDirDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_imageList.Create(IDB_DRIVE_IMAGES, 16, 1, BROWSE_MASK_COLOUR);
    m_treeDirs.SetImageList(&m_imageList, TVSIL_NORMAL);
    InsertDrives();
    return TRUE;
}

int CBrowseDirDlg::InsertDrives()
{
    char szRoot[] = "?:\\";
    int nInserted = 0;
    int nIndex = 0;
    for (DWORD dwMask = GetLogicalDrives(); dwMask; dwMask >>= 1, ++nIndex) {
        if (dwMask & 1) {
            szRoot[0] = (char)('A' + nIndex);
            if (InsertDrive(szRoot))
                ++nInserted;
        }
    }
    return nInserted;
}

BOOL CBrowseDirDlg::InsertDrive(const CString& strRoot)
{
    UINT nType = GetDriveTypeA(strRoot);
    int nImage;
    switch (nType) {
    case DRIVE_REMOVABLE:
        nImage = BROWSE_IMAGE_REMOVABLE_DRIVE;
        break;
    case DRIVE_CDROM:
        nImage = BROWSE_IMAGE_CDROM_DRIVE;
        break;
    case DRIVE_FIXED:
    case DRIVE_REMOTE:
    case DRIVE_RAMDISK:
        nImage = BROWSE_IMAGE_FIXED_DRIVE;
        break;
    default:
        return FALSE;
    }

    HTREEITEM hItem = BrowseInsertItem(m_treeDirs, strRoot, nImage, nImage, TVI_ROOT);
    // Media drives are never read here: an empty drive would only cost time.
    if (nType == DRIVE_REMOVABLE || nType == DRIVE_CDROM)
        BrowseInsertPlaceholder(m_treeDirs, hItem);
    else
        InsertPlaceholderIfSubdirs(hItem, strRoot);

    if (nType == DRIVE_FIXED && g_bSelectFirstFixedDrive) {
        m_treeDirs.SelectItem(hItem);
        m_treeDirs.Expand(hItem, TVE_EXPAND);
        g_bSelectFirstFixedDrive = FALSE;
    }
    return TRUE;
}

BOOL CBrowseDirDlg::InsertPlaceholderIfSubdirs(HTREEITEM hItem, const CString& strDirectory)
{
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(BrowseJoin(strDirectory, s_szSearchPattern), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL bInserted = FALSE;
    do {
        if (BrowseIsSubdirectory(fd)) {
            BrowseInsertPlaceholder(m_treeDirs, hItem);
            bInserted = TRUE;
        }
    } while (!bInserted && FindNextFileA(hFind, &fd));
    FindClose(hFind);
    return bInserted;
}

CString CBrowseDirDlg::GetItemPath(HTREEITEM hItem)
{
    CString strPath = m_treeDirs.GetItemText(hItem);
    for (HTREEITEM hParent = m_treeDirs.GetParentItem(hItem); hParent;
         hParent = m_treeDirs.GetParentItem(hParent)) {
        CString strParent = m_treeDirs.GetItemText(hParent);
        strPath = BrowseJoin(strParent, strPath);
    }
    return strPath;
}

int CBrowseDirDlg::InsertSubdirectories(HTREEITEM hItem, const CString& strDirectory)
{
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(BrowseJoin(strDirectory, s_szSearchPattern), &fd);
    if (hFind == INVALID_HANDLE_VALUE) {
        // A drive stays expandable, so that a medium inserted later can still be read.
        if (!m_treeDirs.GetParentItem(hItem))
            BrowseInsertPlaceholder(m_treeDirs, hItem);
        return 0;
    }
    int nCount = 0;
    do {
        if (!BrowseIsSubdirectory(fd))
            continue;
        HTREEITEM hChild = BrowseInsertItem(m_treeDirs, fd.cFileName, BROWSE_IMAGE_FOLDER,
                                            BROWSE_IMAGE_OPEN_FOLDER, hItem);
        InsertPlaceholderIfSubdirs(hChild, BrowseJoin(strDirectory, fd.cFileName));
        ++nCount;
    } while (FindNextFileA(hFind, &fd));
    FindClose(hFind);
    return nCount;
}

void CBrowseDirDlg::DeleteFirstChild(HTREEITEM hItem)
{
    HTREEITEM hChild = m_treeDirs.GetChildItem(hItem);
    if (hChild)
        m_treeDirs.DeleteItem(hChild);
}

void CBrowseDirDlg::DeleteAllChildren(HTREEITEM hItem)
{
    // Wine's tree view measures every shown item again after each deletion while it may
    // redraw, which makes collapsing n children quadratic (46 s for 10,000): it redraws once,
    // at the end.
    m_treeDirs.SendMessage(WM_SETREDRAW, FALSE);
    HTREEITEM hChild = m_treeDirs.GetChildItem(hItem);
    while (hChild) {
        HTREEITEM hNext = m_treeDirs.GetNextSiblingItem(hChild);
        m_treeDirs.DeleteItem(hChild);
        hChild = hNext;
    }
    m_treeDirs.SendMessage(WM_SETREDRAW, TRUE);
}

void CBrowseDirDlg::OnItemExpandingTree(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEWA* pNMTreeView = (NMTREEVIEWA*)pNMHDR;
    HTREEITEM hItem = pNMTreeView->itemNew.hItem;
    CString strPath = GetItemPath(hItem);
    *pResult = 0;
    if ((pNMTreeView->action & (TVE_EXPAND | TVE_COLLAPSE)) == TVE_EXPAND) {
        DeleteFirstChild(hItem);
        if (InsertSubdirectories(hItem, strPath) == 0)
            *pResult = 1;
        return;
    }
    // Collapsing forgets what was read; the next expansion reads the disk afresh.
    DeleteAllChildren(hItem);
    if (!m_treeDirs.GetParentItem(hItem))
        BrowseInsertPlaceholder(m_treeDirs, hItem);
    else
        InsertPlaceholderIfSubdirs(hItem, strPath);
}

void CBrowseDirDlg::OnSelChangedTree(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEWA* pNMTreeView = (NMTREEVIEWA*)pNMHDR;
    *pResult = 0;
    // The tree reports a selection of nothing while it deletes its items on closing.
    if (!pNMTreeView->itemNew.hItem)
        return;
    CString strPath = GetItemPath(pNMTreeView->itemNew.hItem);
    m_editPath.SetWindowText(BrowseJoin(strPath, PRODUCT_NAME));
}

void CBrowseDirDlg::OnOK()
{
    CString strText;
    m_editPath.GetWindowText(strText);
    // An empty text stands for the current directory. What is accepted is the canonical
    // path, exactly what the installation makes and logs. A text without one (a stream, a
    // level ending in a dot or a blank before a "\", a device) is an invalid path; so is a
    // drive root, which has none and is never an installation directory, and a folder too
    // long for the product's files, which would be accepted and fail after Finish.
    CString strFullPath;
    if (!DirGetFullPath(strText.IsEmpty() ? "." : (const char*)strText, strFullPath) ||
        !DirGetCanonicalPath(strFullPath, m_strPath) || !ProductFitsInto(m_strPath)) {
        AfxMessageBox(IDS_INVALID_PATH, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (AcceptDirectory(m_strPath))
        CDialog::OnOK();
}

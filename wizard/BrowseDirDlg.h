// CBrowseDirDlg: the "Browse Directory" dialog that the destination page opens. A lazily
// read tree of drives and folders; OK accepts a full path that exists or can be created.
#pragma once
#include "Dialog.h"
#include "TreeCtrl.h"
#include "Edit.h"
#include "ImageList.h"
#include "String.h"

// TRUE until the first fixed drive has been selected and expanded in some opening of the
// dialog: that happens once per run of the program.
extern BOOL g_bSelectFirstFixedDrive;

class CBrowseDirDlg : public CDialog
{
public:
    // construction
    explicit CBrowseDirDlg(CWnd* pParent = nullptr);
    ~CBrowseDirDlg() override;

    // attributes: the accepted directory, a full path without trailing "\" (after IDOK)
    CString m_strPath;
    CTreeCtrl m_treeDirs;
    CEdit m_editPath;
    CImageList m_imageList;

protected:
    // overridables
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // message handlers
    void OnItemExpandingTree(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSelChangedTree(NMHDR* pNMHDR, LRESULT* pResult);

    // the tree
    int InsertDrives();
    BOOL InsertDrive(const CString& strRoot);
    BOOL InsertPlaceholderIfSubdirs(HTREEITEM hItem, const CString& strDirectory);
    CString GetItemPath(HTREEITEM hItem);
    int InsertSubdirectories(HTREEITEM hItem, const CString& strDirectory);
    void DeleteFirstChild(HTREEITEM hItem);
    void DeleteAllChildren(HTREEITEM hItem);

    DECLARE_MESSAGE_MAP()
};

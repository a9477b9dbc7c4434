// CSetupApp: the application object. It carries every installation operation and owns the
// uninstall log; its start-up, the whole run, is the wizard's (wizard/SetupProgram.cpp).
#pragma once
#include "WinApp.h"
#include "String.h"
#include "UninstallLog.h"
#include "CheckedItem.h"

class CSetupApp : public CWinApp
{
public:
    CSetupApp();
    ~CSetupApp() override;
    BOOL InitInstance() override;

    // directories
    // TRUE for a plain directory as the installation accepts it: no wildcard, and the
    // directory bit with only storage bits beside it (DirIsPlainAttributeWord).
    BOOL IsDirectory(const CString& strPath);
    // The levels it makes get pDescriptor; without one, the rights they inherit from above.
    int CreateDirectoryChain(const CString& strPath, BOOL bLog, PSECURITY_DESCRIPTOR pDescriptor = NULL);
    // Each level goes only while it is an empty directory at its own final path (canonical).
    void RemoveDirectoryLevels(CString strPath, int nLevels);
    BOOL TrialCreateDirectory(const CString& strPath);

    // installation
    void RunInstallation();
    // From the installation-folder stage to the end of the run: the installation folder, a
    // directory opened as itself, not shared for deleting, so that it cannot be renamed or
    // replaced by a link meanwhile. It is g_strInstallDir, which is its own final path.
    CCheckedItem m_installFolder;

    // payload extraction
    BOOL InstallPayloadFiles();
    BOOL ExtractPayloadResource(UINT nResourceId, const CString& strPath, WORD* pwCrc);
    BOOL ExpandCompressedFile(const CString& strSource, const CString& strDest);

    // registration and shortcuts
    BOOL RegisterProduct();
    BOOL CreateStartMenuShortcuts();
    BOOL CreateDesktopShortcut();

    // uninstall log, a CUninstallLog that these operations hand on to: kept in memory from the
    // start, and in strFolder's PRODUCT_LOG_FILE once placed there, whole after every write. An
    // empty strFolder keeps it in memory only.
    void OpenUninstallLog(const CString& strFolder);
    // Written before the item is made; cut back when it could not be made (CUninstallLog).
    void WriteLogRecord(LogRecordKind nKind, DWORD dwRoot, const CString& strText);
    void CutBackLogRecord();
    // Puts the log into its folder (CUninstallLog::Place); FALSE when it has no file there.
    BOOL PlaceUninstallLog();
    // The end of a stage: what the log holds reaches the disk.
    void FlushUninstallLog();
    void CloseUninstallLog();
    const CUninstallLog& GetUninstallLog() const { return m_uninstallLog; }

private:
    CUninstallLog m_uninstallLog;
};

// The program's one application object, defined beside its run.
extern CSetupApp theApp;

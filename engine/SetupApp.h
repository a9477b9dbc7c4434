// CSetupApp: the application object. It carries every installation operation and owns the
// uninstall log; its start-up, the whole run, is the wizard's (wizard/SetupProgram.cpp).
#pragma once
#include "WinApp.h"
#include "String.h"
#include "UninstallLogFormat.h"

class CSetupApp : public CWinApp
{
public:
    CSetupApp();
    ~CSetupApp() override;
    BOOL InitInstance() override;

    // directories
    // TRUE for a plain directory as the installation accepts it: no wildcard, and the
    // directory bit with only storage bits beside it (DirIsPlainAttributeWord).
    BOOL IsDirectory(CString strPath);
    // The levels it makes get pDescriptor; without one, the rights they inherit from above.
    int CreateDirectoryChain(CString strPath, BOOL bLog, PSECURITY_DESCRIPTOR pDescriptor = NULL);
    void RemoveDirectoryLevels(CString strPath, int nLevels);
    BOOL TrialCreateDirectory(CString strPath);

    // installation
    void RunInstallation();

    // payload extraction
    BOOL InstallPayloadFiles();
    BOOL ExtractPayloadResource(UINT nResourceId, CString strPath, WORD* pwCrc);
    BOOL ExpandCompressedFile(CString strSource, CString strDest);

    // registration and shortcuts
    BOOL RegisterProduct();
    BOOL CreateStartMenuShortcuts();
    BOOL CreateDesktopShortcut();

    // uninstall log (UninstallLog.cpp): kept in memory from the start, and in strFolder's
    // PRODUCT_LOG_FILE from the moment that folder exists, whole after every record. An empty
    // strFolder keeps it in memory only.
    void OpenUninstallLog(CString strFolder);
    void WriteLogRecord(LogRecordKind nKind, DWORD dwRoot, CString strText);
    // Puts the log into its folder if that exists now; the earlier log found there is
    // carried forward when the uninstaller's rules accept it. Only the first call acts.
    void PlaceUninstallLog();
    // The end of a stage: what the log holds reaches the disk.
    void FlushUninstallLog();
    void CloseUninstallLog();

    HANDLE m_hLogFile;       // the log in its folder; INVALID_HANDLE_VALUE until placed
    CString m_strLogFolder;  // where the log goes; emptied once placing was tried
    // The log's bytes as in the file, CString keeping binary data by its length: this run's
    // records in their order, then the earlier installation's records not made again.
    CString m_strLogRun;
    CString m_strLogCarried;
};

// The program's one application object, defined beside its run.
extern CSetupApp theApp;

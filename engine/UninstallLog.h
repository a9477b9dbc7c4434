// CUninstallLog: the uninstall log as the installation writes it, laid out as
// UninstallLogFormat.h describes. It is kept in memory until it is placed into its folder's
// PRODUCT_LOG_FILE, and from then on the file holds, after every write:
//   this run's records, in the order they were made, then
//   the earlier installation's records that this run has not made again (the carried ones),
// so that a run ended at any moment leaves a whole log of everything it made there. A record is
// written before its item is made, and cut back when the item could not be made; it is kept
// from the next operation on.
#pragma once
#include "String.h"
#include "UninstallLogFormat.h"
#include "CheckedFile.h"

class CUninstallLog
{
public:
    // construction
    CUninstallLog();
    ~CUninstallLog();
    CUninstallLog(const CUninstallLog&) = delete;
    CUninstallLog& operator=(const CUninstallLog&) = delete;

    // attributes
    // TRUE while the log's file is open in its folder.
    BOOL IsPlaced() const;
    // What the log holds, byte for byte as its file holds it (binary, by its length).
    CString GetBytes() const;

    // operations
    // Starts an empty log, in memory, that goes into strFolder's PRODUCT_LOG_FILE; an empty
    // strFolder keeps it in memory only.
    void Open(const CString& strFolder);
    // Puts the log into its folder; the earlier log found there is carried forward when the
    // uninstaller's rules accept it. Only the first call after Open acts: the log is placed
    // once, and a later call answers as the first did. FALSE when the log has no file.
    BOOL Place();
    // The record of an item about to be made: once it returns, the log names the item.
    void Write(LogRecordKind nKind, DWORD dwRoot, const CString& strText);
    // The item of the last record written could not be made: its record goes again, and the log
    // is as it was before it.
    void CutBack();
    // What the file holds reaches the disk.
    void Flush();
    void Close();

private:
    void KeepPending();
    void StartFile();
    // The file ends at dwOffset.
    void EndFileAt(DWORD dwOffset);
    void WriteAt(DWORD dwOffset, const CString& strBytes);

    CCheckedFile m_file;     // the file in its folder; without a handle until placed
    CString m_strFolder;     // where the log goes
    BOOL m_bPlacingTried;    // Place has acted since Open
    CString m_strRun;        // this run's records, encoded
    CString m_strCarried;    // the carried records, encoded, each item once
    // The last record written, until its item is known to be made.
    enum Pending
    {
        LOG_NONE_PENDING,
        LOG_APPENDED,          // in the file after the carried records
        LOG_NAMED_BY_CARRIED,  // not written: a carried record names its item
    };
    Pending m_nPending;
    CString m_strPending;
};

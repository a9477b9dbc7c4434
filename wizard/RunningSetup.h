// CRunningSetup: one Setup at a time per logon, for the user's sake: a second start (one
// click too many, a second download) brings the running Setup's window to the front and ends
// without changing anything. It is the platform's idiom: a named mutex in the session's
// namespace, owned by the running Setup for its whole run, and a message-only window of the
// same name by which a later start finds that Setup's process.
//
// Nothing else rests on it. Two runs cannot write into one folder: each opens the uninstall
// log there unshared before it makes anything, and a run that cannot open it makes nothing and
// fails. So a name held by anything but a live Setup does not stop Setup: another kind of
// object, one this user may not open, or a mutex that nobody owns (its Setup has ended, or
// another program merely holds it open). A program that owns the mutex itself keeps Setup from
// starting; any program of the user's can as well end Setup.
#pragma once
#include <windows.h>

class CRunningSetup
{
public:
    // construction
    CRunningSetup();
    ~CRunningSetup();
    CRunningSetup(const CRunningSetup&) = delete;
    CRunningSetup& operator=(const CRunningSetup&) = delete;

    // operations
    // TRUE: this start may run (it now owns the mutex, or the name is no Setup's); FALSE: a
    // Setup runs already, and its window has been brought to the front.
    BOOL Claim();

private:
    HANDLE m_hMutex;   // owned for the whole run, from Claim to the destructor
    HWND m_hFinder;    // the message-only window that names this process to a later start
};

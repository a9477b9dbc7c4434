// CRunningSetup: one running Setup per user logon. Two Setups finished into the same folder
// would each leave only their own records in UnInst.dat. The first start holds a named file
// mapping in the session's namespace that records its process id; a later start brings that
// process's window to the front and ends without changing anything.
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
    // TRUE: this start may run (it now holds the name, or the name is another user's);
    // FALSE: a Setup of this user runs already, and its window has been brought to the front.
    BOOL Claim();

private:
    HANDLE m_hMapping;   // held for the whole run; closed with the object
};

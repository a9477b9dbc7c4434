// CRunningSetup: one running Setup per user logon. Two Setups finished into the same folder
// would each leave only their own records in UnInst.dat. A running Setup holds a named file
// mapping in the session's namespace that records its process id; a later start brings that
// process's window to the front and ends without changing anything.
//
// Any program of the session may hold the name first, by accident or to keep Setup from
// running. So every Setup walks the same short sequence of names, in the same order, and
// passes over a name it cannot use as Setups do: another kind of object, another user's, a
// mapping it cannot write. It takes the first it can use whose process id is not a live
// Setup's (none, a process that has ended, another program), and ends at the first that is a
// live Setup's. One that took a name while an earlier one was held by another program also
// ends when a later name is a live Setup's: that Setup started while the earlier name was
// held, which may have stopped meanwhile.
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

    // attributes
    // The names every Setup walks: "Local\Tarvello Setup", then the same with " #1" to " #7".
    // A program that holds one name, or a few, cannot stop Setup or let two run; one that
    // holds all eight lets Setups run side by side (a program of the user's that means to can
    // as well end Setup itself).
    static const int NAME_COUNT = 8;
    static void GetName(int nIndex, char (&szName)[64]);

    // operations
    // TRUE: this start may run (it now holds a name, or every name is held by another
    // program); FALSE: a Setup of this user runs already, and its window has been brought to
    // the front.
    BOOL Claim();

private:
    HANDLE m_hMapping;   // held for the whole run; closed with the object
};

// CFolderSecurity: the security descriptor of the installation folder's levels that Setup
// makes. A folder made under a drive root would take the root's rights, which let every
// user change it (Authenticated Users: Modify); the product's programs there are run later
// by an administrator. So the folder gets the DACL that Program Files has: SYSTEM and
// Administrators full control, Users read and execute, protected from the parent's
// inheritable entries, and inherited by every file and folder inside. A folder that existed
// before gets the same, with Administrators as its owner, when anyone else may write to it.
#pragma once
#include <windows.h>

class CFolderSecurity
{
public:
    // construction
    CFolderSecurity();
    ~CFolderSecurity();
    CFolderSecurity(const CFolderSecurity&) = delete;
    CFolderSecurity& operator=(const CFolderSecurity&) = delete;

    // attributes
    // The descriptor, or NULL when the system could not build it (only for want of memory).
    PSECURITY_DESCRIPTOR GetDescriptor() const { return m_pDescriptor; }

    // The DACL in the system's descriptor language; the descriptor is built from it.
    static const char s_szDacl[];

    // operations
    // TRUE when the folder held by hFolder (READ_CONTROL) lets anyone but SYSTEM, Administrators
    // and the user this program runs as write to it, or change its rights: an entry that grants
    // anybody else a right to write, a DACL that is missing, or another owner, who may always
    // rewrite the DACL.
    static BOOL IsWritableByOthers(HANDLE hFolder);
    // Gives the folder held by hFolder (WRITE_DAC, WRITE_OWNER) the protected DACL, and
    // Administrators as owner. The levels above it are not touched.
    BOOL Protect(HANDLE hFolder) const;

private:
    PSECURITY_DESCRIPTOR m_pDescriptor;   // LocalAlloc'd by the system, freed with the object
};

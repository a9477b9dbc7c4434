// Path helpers shared by the directory operations and their callers. The code-page facts and
// the helpers that step over double-byte characters are common/Paths.h's.
#pragma once
#include "String.h"

// TRUE when an attribute word is that of a plain directory: the directory bit, with none of
// the bits that say how the folder is used (read-only, hidden, system, archive and the like).
// The bits that say only how the volume stores the folder's content are left out of the test.
BOOL DirIsPlainAttributeWord(DWORD dwAttributes);

// TRUE when psz names something with the directory bit, whatever other attributes it carries
// (CSetupApp::IsDirectory asks more: a plain directory, as the installation accepts one).
BOOL DirHasDirectoryBit(const char* psz);

// strDir + "\" + pszName.
CString DirJoin(const CString& strDir, const char* pszName);
// strPath up to its last "\" ("C:" for "C:\name"); empty when it has none.
CString DirParent(const CString& strPath);

// The full path of psz, "." and ".." resolved against the current directory; FALSE when it
// cannot be made. For text that the user typed, before DirGetCanonicalPath.
BOOL DirGetFullPath(const char* psz, CString& strFullPath);

// The one form in which a directory is tried, made, used and logged, and in which the
// uninstaller compares it: common/Paths.h's PathCanonicalize of the full path psz, after one
// trailing "\" is dropped (so a drive root has none). FALSE when psz has no canonical form.
BOOL DirGetCanonicalPath(const char* psz, CString& strPath);

// The final path of the existing folder psz, links on its way and at its end followed, as the
// system names it ("C:\..." or "\\server\share\...", long names, without a trailing "\", so "C:" for a
// drive's root), in
// the ANSI code page exactly. FALSE when it cannot be opened or the code page cannot hold it.
// For a shell folder, which the system may keep as a link.
BOOL DirGetFinalPath(const char* psz, CString& strFinal);

// The form in which the installation folder psz (canonical) is made, held, logged and named to
// the uninstaller: the final path of the nearest level above it that exists, then the names
// below that level. A level above may be a link (Windows keeps "C:\Documents and Settings" as a
// junction to "C:\Users"); the folder itself, if it exists, is not followed, so that a link
// standing in its place fails the hold. FALSE when no level above exists or has a final path.
BOOL DirGetFinalForm(const char* psz, CString& strFinal);

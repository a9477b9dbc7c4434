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

// The full path of psz, "." and ".." resolved against the current directory; FALSE when it
// cannot be made. For text that the user typed, before DirGetCanonicalPath.
BOOL DirGetFullPath(const char* psz, CString& strFullPath);

// The one form in which a directory is tried, made, used and logged, and in which the
// uninstaller compares it: common/Paths.h's PathCanonicalize of the full path psz, after one
// trailing "\" is dropped (so a drive root has none). FALSE when psz has no canonical form.
BOOL DirGetCanonicalPath(const char* psz, CString& strPath);

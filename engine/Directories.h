// Path helpers shared by the directory operations and their callers.
#pragma once
#include "String.h"

// Byte offset of the last "\" in psz, or -1. Steps over double-byte characters of the
// ANSI code page as a whole, so a trail byte 0x5C is never taken for a separator.
int DirFindLastBackslash(const char* psz);

// TRUE when an attribute word is that of a plain directory: the directory bit, with none of
// the bits that say how the folder is used (read-only, hidden, system, archive and the like).
// The bits that say only how the volume stores the folder's content are left out of the test.
BOOL DirIsPlainAttributeWord(DWORD dwAttributes);

// TRUE when psz names something with the directory bit, whatever other attributes it carries
// (CSetupApp::IsDirectory asks more: a plain directory, as the installation accepts one).
BOOL DirHasDirectoryBit(const char* psz);

// The length of psz in characters, as the system's MAX_PATH limit counts them (a double-byte
// character of the ANSI code page is one).
int DirCharCount(const char* psz);

// The full path of psz, "." and ".." resolved against the current directory; FALSE when it
// cannot be made or reaches MAX_PATH characters.
BOOL DirGetFullPath(const char* psz, CString& strFullPath);

// The check that the destination page and the directory browser make of a chosen directory.
// The program-folder page checks its folder by a variant of its own, on purpose: it never
// asks, since a missing program folder is the usual case, and it has one message for every
// refusal (CProgramFolderDlg::OnKillActive).
#pragma once
#include "String.h"

// TRUE when the directory exists, or when the user wants it made and it can be: it is
// created on trial and removed again, the installation makes it for good. Asks and reports
// in message boxes.
BOOL AcceptDirectory(const CString& strDirectory);

// The check that the destination page and the directory browser make of a chosen directory.
#pragma once
#include "String.h"

// TRUE when the directory exists, or when the user wants it made and it can be: it is
// created on trial and removed again, the installation makes it for good. Asks and reports
// in message boxes.
BOOL AcceptDirectory(const CString& strDirectory);

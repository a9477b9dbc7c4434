// The name of an installed file's compressed copy: the setup program writes the copy beside
// the file before it expands it, and the uninstaller removes one that a failed installation
// left. The last character becomes '_' ("Readme.txt", "Readme.tx_"), so the name is as long as
// the file's. (The build names the copies it embeds by the same rule: cmake/ProductTable.cmake.)
#pragma once

// Turns pszPath, a file's name or path, into its compressed copy's, in place. The product's
// file names end in an ASCII character, so no double-byte character is split.
void MakeCompressedName(char* pszPath);

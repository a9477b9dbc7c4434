// producttable: prints the product table of common/ProductNames.h, one row a line, its
// resource id and its file name ("113 Tarvmain.exe"). The build compiles and runs it while it
// configures (cmake/ProductTable.cmake), so that the table is read as the programs' compiler
// reads it: a row that does not compile stops the build there, at the row's line.
#include "ProductNames.h"

#include <cstdio>

namespace {

void PrintRow(int nResourceId, const char* pszFileName) { std::printf("%d %s\n", nResourceId, pszFileName); }

}  // namespace

#define PRODUCT_TABLE_PRINT_ROW(id, name, ...) PrintRow(id, name);

int main()
{
    PRODUCT_FILES(PRODUCT_TABLE_PRINT_ROW, PRODUCT_TABLE_PRINT_ROW)
    return 0;
}

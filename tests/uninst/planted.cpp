// A program planted where the uninstaller's finishing copy should be: it records that it ran
// (the path in TARV_PLANTED_MARK), which no test may ever see.
#include <windows.h>

int main()
{
    char szMark[MAX_PATH];
    if (!GetEnvironmentVariableA("TARV_PLANTED_MARK", szMark, MAX_PATH))
        return 1;
    HANDLE h = CreateFileA(szMark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    return 0;
}

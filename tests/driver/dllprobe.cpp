// dllprobe name.dll...: loads each DLL by its bare name, with the ordinary search order, as
// a program without any precaution would. It proves that the planted copies are found.
#include <windows.h>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        LoadLibraryA(argv[i]);
    return 0;
}

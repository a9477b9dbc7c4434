// The program's own start-up, in place of the C runtime's: run the static constructors,
// call WinMain, run what was registered with atexit, end the process. The runtime's
// start-up would add about 10 KB (command-line parsing, thread-local storage, floating-point
// and pseudo-relocation set-up) that a program taking no command line never uses.
#include <windows.h>

typedef void (*StartupProc)();

// The linker's list of static constructors: -1, the constructors (run last to first), 0.
extern "C" StartupProc __CTOR_LIST__[];

static const int MAX_EXIT_PROCS = 32;
static StartupProc s_exitProcs[MAX_EXIT_PROCS];
static int s_nExitProcs = 0;

// Static objects register their destructors here.
extern "C" int atexit(StartupProc pfn)
{
    if (s_nExitProcs == MAX_EXIT_PROCS)
        return -1;
    s_exitProcs[s_nExitProcs++] = pfn;
    return 0;
}

static void StartupRunConstructors()
{
    int nLast = 0;
    while (__CTOR_LIST__[nLast + 1])
        ++nLast;
    for (int i = nLast; i >= 1; --i)
        __CTOR_LIST__[i]();
}

// The loader enters with the stack aligned to 4 bytes, the alignment the programs are compiled
// for (CMakeLists.txt), so the entry needs no realignment of its own.
extern "C" void WinLibStartup()
{
    StartupRunConstructors();
    int nExitCode = WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWDEFAULT);
    while (s_nExitProcs > 0)
        s_exitProcs[--s_nExitProcs]();
    ExitProcess((UINT)nExitCode);
}

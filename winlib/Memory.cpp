// The C++ allocation operators over the process heap, so that no C++ runtime
// allocator is linked in.
#include <windows.h>
#include <new>

void* operator new(size_t cb) { return HeapAlloc(GetProcessHeap(), 0, cb ? cb : 1); }
void* operator new[](size_t cb) { return operator new(cb); }
void operator delete(void* p) noexcept { if (p) HeapFree(GetProcessHeap(), 0, p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

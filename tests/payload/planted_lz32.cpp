// A planted lz32.dll for the test: every call fails, and it can be told apart by its marker.
#include <windows.h>

extern "C" __declspec(dllexport) INT WINAPI LZInit(INT) { return -1; }
extern "C" __declspec(dllexport) LONG WINAPI LZCopy(INT, INT) { return -1; }
extern "C" __declspec(dllexport) VOID WINAPI LZClose(INT) {}
extern "C" __declspec(dllexport) int PlantedLz32Marker() { return 1; }

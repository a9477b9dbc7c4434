// Waiting for what another process or window does: poll until the condition holds or one
// generous deadline passes, never a fixed pause and a single look. On the deadline the wait
// says what it awaited and what it last saw.
#pragma once
#include <windows.h>
#include <stdio.h>
#include <functional>
#include <string>

namespace wait {

const DWORD DEADLINE_MS = 30000;

inline bool until(const std::function<bool()>& condition, const char* what,
                  const std::function<std::string()>& lastSeen = nullptr, DWORD deadlineMs = DEADLINE_MS)
{
    DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start >= deadlineMs) {
            printf("timed out after %lu s waiting for %s", (unsigned long)(deadlineMs / 1000), what);
            if (lastSeen)
                printf("; last seen: %s", lastSeen().c_str());
            printf("\n");
            fflush(stdout);
            return false;
        }
        Sleep(20);
    }
    return true;
}

}  // namespace wait

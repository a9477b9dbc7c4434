// Waiting for what another process or window does: poll until the condition holds or one
// generous deadline passes, never a fixed pause and a single look. On the deadline the wait
// says what it awaited and what it last saw. The waiting thread's own messages are dispatched
// meanwhile, so its windows go on hearing (a broadcast waits for every top-level window).
#pragma once
#include <windows.h>
#include <stdio.h>
#include <functional>
#include <string>

namespace wait {

const DWORD DEADLINE_MS = 30000;

// Dispatches the messages that wait for this thread, without waiting for more.
inline void dispatch_messages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// pollMs: how often the condition is looked at (1 for a wait that is being timed).
inline bool until(const std::function<bool()>& condition, const char* what,
                  const std::function<std::string()>& lastSeen = nullptr, DWORD deadlineMs = DEADLINE_MS,
                  DWORD pollMs = 20)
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
        MsgWaitForMultipleObjects(0, nullptr, FALSE, pollMs, QS_ALLINPUT);
        dispatch_messages();
    }
    return true;
}

// Until the process has ended (its handle is signalled).
inline bool ended(HANDLE process, const char* what, DWORD deadlineMs = DEADLINE_MS)
{
    return until([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, what, nullptr, deadlineMs);
}

}  // namespace wait

// The thread functions of every DLL's runtime (dllthreads.cpp): what the
// DLL's entry point calls so that nothing of them outlives a thread or the
// DLL.
#pragma once

#include <windows.h>

// A thread of the process ends: the destructors of its key values run.
void EndDllThread();
// The DLL is released: the loading thread's key values are destroyed, and
// every key and mutex the runtime took is given back.
void ReleaseDllThreads();

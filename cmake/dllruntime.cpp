// Linked into every DLL of the project (see tovrin_dll), with
// dllthreads.cpp. The C and C++ runtimes are linked statically, so each DLL
// carries its own copy, and a process that loads and releases one of our
// DLLs again and again (the driver and the imaging library at every enable,
// the dialog and its libraries with every dialog, the source at every open
// under some managers) must get back everything such a copy takes at a
// load. The DLL's entry point is the one below: it runs the runtime's own
// and then gives back what the runtime leaves.
#include "dllthreads.h"

namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

// The C++ runtime sets an arena aside for exceptions thrown when memory runs
// out, and never returns it; our static destructors run at the release.
struct ArenaRelease {
    ~ArenaRelease() { __gnu_cxx::__freeres(); }
};
ArenaRelease arenaRelease;

} // namespace

// The runtime's entry point: the constructors at a load, the destructors and
// the runtime's clean-up at a release, and the DLL's own DllMain.
extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI TovrinDllEntry(HANDLE module, DWORD reason, LPVOID reserved)
{
    const BOOL result = DllMainCRTStartup(module, reason, reserved);
    if (reason == DLL_THREAD_DETACH)
        EndDllThread();
    // Last, when nothing of the DLL runs any more; at process exit (reserved
    // set) the process takes everything back itself.
    if (reason == DLL_PROCESS_DETACH && !reserved)
        ReleaseDllThreads();
    return result;
}

// Linked into every DLL of the project (see tovrin_dll). The C++ runtime is
// linked statically, so each DLL carries its own copy, and that copy sets
// aside an arena for exceptions thrown when memory runs out as soon as the
// DLL is loaded. The runtime never returns it: a process that loads and
// releases one of our DLLs again and again (the driver and the imaging
// library at every enable, the source at every open through some managers)
// would keep one arena per load. Our static destructors run when the DLL is
// released, so one of them hands the arena back.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

struct ArenaRelease {
    ~ArenaRelease() { __gnu_cxx::__freeres(); }
};
ArenaRelease arenaRelease;

} // namespace

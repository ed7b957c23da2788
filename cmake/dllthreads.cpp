// The thread functions that the statically linked C++ runtime and the
// unwinder of every DLL of the project call (see tovrin_dll), in place of
// the thread library that the -posix compilers would link in. That library
// keeps what it takes at a load (a thread-local-storage index, its record
// of the loading thread, its mutexes) when the DLL is released: a process
// that loads one of our DLLs a thousand times runs out of storage indexes,
// and the library then aborts the process. Everything taken here is
// listed, and ReleaseDllThreads gives it all back at the DLL's release.
//
// The product runs on its application's thread only; these functions are
// nevertheless sound for several threads: a mutex is a critical section, a
// once-routine runs once, a key is a storage index whose destructor runs
// when a thread ends or the DLL is released. A condition wait gives the
// processor away and wakes without a signal, which the callers allow (they
// test their condition again).
#include "dllthreads.h"

#include <errno.h>
#include <pthread.h>

namespace {

struct RuntimeMutex {
    CRITICAL_SECTION section;
    RuntimeMutex* next;
};

struct RuntimeKey {
    DWORD index;
    void (*destructor)(void*);
};

// What this DLL holds, under a spin lock: a critical section would itself
// need setting up before the runtime's first lock, which comes before any
// constructor of ours.
volatile LONG tableLock;
RuntimeMutex* mutexes;
RuntimeKey keys[16];
unsigned keyCount;

void LockTable()
{
    while (InterlockedExchange(&tableLock, 1) != 0)
        Sleep(0);
}

void UnlockTable()
{
    InterlockedExchange(&tableLock, 0);
}

bool IsInitializer(intptr_t value)
{
    return value == 0 || value == GENERIC_INITIALIZER || value == GENERIC_ERRORCHECK_INITIALIZER ||
           value == GENERIC_RECURSIVE_INITIALIZER;
}

RuntimeMutex* NewMutex()
{
    auto* mutex = static_cast<RuntimeMutex*>(HeapAlloc(GetProcessHeap(), 0, sizeof(RuntimeMutex)));
    if (!mutex)
        return nullptr;
    InitializeCriticalSection(&mutex->section);
    LockTable();
    mutex->next = mutexes;
    mutexes = mutex;
    UnlockTable();
    return mutex;
}

void DeleteMutex(RuntimeMutex* mutex)
{
    LockTable();
    for (RuntimeMutex** link = &mutexes; *link; link = &(*link)->next) {
        if (*link == mutex) {
            *link = mutex->next;
            break;
        }
    }
    UnlockTable();
    DeleteCriticalSection(&mutex->section);
    HeapFree(GetProcessHeap(), 0, mutex);
}

// A mutex set up by a static initializer is made at its first use; of two
// threads making it at once, one keeps its own.
RuntimeMutex* MutexOf(pthread_mutex_t* handle)
{
    const intptr_t value = *static_cast<volatile intptr_t*>(handle);
    if (!IsInitializer(value))
        return reinterpret_cast<RuntimeMutex*>(value);
    RuntimeMutex* made = NewMutex();
    if (!made)
        return nullptr;
    void* before = InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(handle), made,
                                                     reinterpret_cast<void*>(value));
    if (before == reinterpret_cast<void*>(value))
        return made;
    DeleteMutex(made);
    return static_cast<RuntimeMutex*>(before);
}

// POSIX asks for a few rounds, for destructors that set values again.
void RunKeyDestructors()
{
    for (int round = 0; round < 4; ++round) {
        bool ran = false;
        for (unsigned i = 0; i < keyCount; ++i) {
            void* value = keys[i].destructor ? TlsGetValue(keys[i].index) : nullptr;
            if (value) {
                TlsSetValue(keys[i].index, nullptr);
                keys[i].destructor(value);
                ran = true;
            }
        }
        if (!ran)
            return;
    }
}

} // namespace

extern "C" {

int pthread_once(pthread_once_t* once, void (*routine)(void))
{
    // 0: not run, 1: running, 2: done.
    auto* state = reinterpret_cast<volatile LONG*>(once);
    if (InterlockedCompareExchange(state, 2, 2) == 2)
        return 0;
    if (InterlockedCompareExchange(state, 1, 0) == 0) {
        routine();
        InterlockedExchange(state, 2);
        return 0;
    }
    while (InterlockedCompareExchange(state, 2, 2) != 2)
        Sleep(0);
    return 0;
}

int pthread_mutex_init(pthread_mutex_t* handle, const pthread_mutexattr_t*)
{
    RuntimeMutex* mutex = NewMutex();
    if (!mutex)
        return ENOMEM;
    *handle = reinterpret_cast<intptr_t>(mutex);
    return 0;
}

int pthread_mutex_destroy(pthread_mutex_t* handle)
{
    if (!IsInitializer(*handle))
        DeleteMutex(reinterpret_cast<RuntimeMutex*>(*handle));
    *handle = PTHREAD_MUTEX_INITIALIZER;
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* handle)
{
    RuntimeMutex* mutex = MutexOf(handle);
    if (!mutex)
        return ENOMEM;
    EnterCriticalSection(&mutex->section);
    return 0;
}

int pthread_mutex_unlock(pthread_mutex_t* handle)
{
    if (IsInitializer(*handle))
        return EINVAL;
    LeaveCriticalSection(&reinterpret_cast<RuntimeMutex*>(*handle)->section);
    return 0;
}

int pthread_cond_wait(pthread_cond_t*, pthread_mutex_t* handle)
{
    int result = pthread_mutex_unlock(handle);
    if (result != 0)
        return result;
    Sleep(1);
    return pthread_mutex_lock(handle);
}

int pthread_cond_broadcast(pthread_cond_t*)
{
    return 0;
}

int pthread_key_create(pthread_key_t* key, void (*destructor)(void*))
{
    LockTable();
    int result = EAGAIN;
    if (keyCount < sizeof keys / sizeof keys[0]) {
        const DWORD index = TlsAlloc();
        if (index != TLS_OUT_OF_INDEXES) {
            keys[keyCount++] = RuntimeKey{index, destructor};
            *key = index;
            result = 0;
        }
    }
    UnlockTable();
    return result;
}

int pthread_key_delete(pthread_key_t key)
{
    LockTable();
    for (unsigned i = 0; i < keyCount; ++i) {
        if (keys[i].index == key) {
            keys[i] = keys[--keyCount];
            TlsFree(key);
            break;
        }
    }
    UnlockTable();
    return 0;
}

// The runtime reads keys on paths that must leave the caller's last error
// as it was.
void* pthread_getspecific(pthread_key_t key)
{
    const DWORD lastError = GetLastError();
    void* value = TlsGetValue(key);
    SetLastError(lastError);
    return value;
}

int pthread_setspecific(pthread_key_t key, const void* value)
{
    return TlsSetValue(key, const_cast<void*>(value)) ? 0 : EINVAL;
}

} // extern "C"

void EndDllThread()
{
    RunKeyDestructors();
}

void ReleaseDllThreads()
{
    RunKeyDestructors();
    while (keyCount > 0)
        TlsFree(keys[--keyCount].index);
    while (mutexes) {
        RuntimeMutex* mutex = mutexes;
        mutexes = mutex->next;
        DeleteCriticalSection(&mutex->section);
        HeapFree(GetProcessHeap(), 0, mutex);
    }
}

// A small TWAIN 1.x source manager under the TWAIN Working Group's name,
// for sessions without TWAIN_32.DLL in the process (64-bit Windows has no
// 64-bit TWAIN_32.DLL). One application, one open source at a time.
//
// Sources are the .ds files of the Windows directory's twain_32 folder
// (32-bit build) or twain_64 folder (64-bit build) and of the folders right
// below it, as the Working Group's manager finds them. A source's
// notifications (DAT_NULL) are kept and handed to the application as the
// event of its next MSG_PROCESSEVENT, with a WM_NULL posted to its window so
// that one comes.
#include <string>
#include <vector>
#include <windows.h>

#include "twain.h"

namespace {

// The shape of a source's DS_Entry, which takes no destination because the source itself is the
// destination.
typedef TW_UINT16(WINAPI* DsEntryProc)(pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16, TW_MEMREF);

// One source found by the scan: the file it was loaded from, and the identity it reported, with
// the Id replaced by this manager's own number.
struct Source {
    std::string path;
    TW_IDENTITY identity;
};

// The window given with MSG_OPENDSM; each notification posts a WM_NULL here, and none is posted
// when it is null.
HWND appWindow;
bool managerOpen;
std::vector<Source> sources;
size_t nextSource;
// Non-null only while a source is open; openEntry and openId hold meaning only then.
HMODULE openModule;
DsEntryProc openEntry;
TW_UINT32 openId;
// DAT_NULL messages from the open source, oldest first; emptied whenever a source is opened or
// closed, so none carry over between sessions.
std::vector<TW_UINT16> pendingNotifications;
TW_UINT16 conditionCode = TWCC_SUCCESS;

// Keeps the code for the next DAT_STATUS MSG_GET and returns TWRC_FAILURE.
TW_UINT16 Fail(TW_UINT16 code)
{
    conditionCode = code;
    return TWRC_FAILURE;
}

std::string SourceFolder()
{
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    // The trailing backslash lets AddSourcesOf append "*" and file names directly.
    return std::string(windows) + (sizeof(void*) == 8 ? "\\twain_64\\" : "\\twain_32\\");
}

DsEntryProc EntryOf(HMODULE module)
{
    return reinterpret_cast<DsEntryProc>(reinterpret_cast<void*>(GetProcAddress(module, "DS_Entry")));
}

// Asks a source file for its identity; false for a file that is no source.
bool Identify(const std::string& path, TW_UINT32 id, TW_IDENTITY& identity)
{
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module)
        return false;
    bool found = false;
    if (DsEntryProc entry = EntryOf(module)) {
        // Cleared so any field the source leaves unset is zero; the Id is then set by the manager
        // whatever the source wrote.
        identity = TW_IDENTITY{};
        TW_IDENTITY origin{};
        found = entry(&origin, DG_CONTROL, DAT_IDENTITY, MSG_GET, &identity) == TWRC_SUCCESS;
        identity.Id = id;
    }
    FreeLibrary(module);
    return found;
}

void AddSourcesOf(const std::string& folder, int depth)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Only depth 0 descends, so the scan covers the folder and one level below it.
            if (depth == 0)
                AddSourcesOf(folder + name + "\\", 1);
        } else if (name.size() > 3 && lstrcmpiA(name.c_str() + name.size() - 3, ".ds") == 0) {
            Source source{folder + name, {}};
            // Ids run 2, 3, 4 in list order with no gaps, since only files that identify are
            // pushed; a rejected file leaves sources.size() unchanged. Id 1 is the application's.
            if (Identify(source.path, static_cast<TW_UINT32>(sources.size() + 2), source.identity))
                sources.push_back(source);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

TW_UINT16 NextIdentity(TW_IDENTITY* identity)
{
    // Reaching the end gives TWRC_ENDOFLIST without touching the condition code.
    if (nextSource >= sources.size())
        return TWRC_ENDOFLIST;
    *identity = sources[nextSource++].identity;
    return TWRC_SUCCESS;
}

TW_UINT16 OpenSource(pTW_IDENTITY app, TW_IDENTITY* wanted)
{
    if (openModule)
        return Fail(TWCC_MAXCONNECTIONS);
    for (const Source& source : sources) {
        // Matches by Id, or by product name when the application's Id is 0; the first match in
        // list order wins.
        if (wanted->Id == source.identity.Id ||
            (wanted->Id == 0 && lstrcmpA(wanted->ProductName, source.identity.ProductName) == 0)) {
            openModule = LoadLibraryA(source.path.c_str());
            openEntry = openModule ? EntryOf(openModule) : nullptr;
            if (!openEntry) {
                if (openModule)
                    FreeLibrary(openModule);
                openModule = nullptr;
                return Fail(TWCC_OPERATIONERROR);
            }
            *wanted = source.identity;
            const TW_UINT16 rc = openEntry(app, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, wanted);
            if (rc != TWRC_SUCCESS) {
                FreeLibrary(openModule);
                openModule = nullptr;
                openEntry = nullptr;
                // The source's refusal is passed on as is, with no condition code set here.
                return rc;
            }
            openId = source.identity.Id;
            pendingNotifications.clear();
            return TWRC_SUCCESS;
        }
    }
    return Fail(TWCC_NODS);
}

TW_UINT16 CloseSource(pTW_IDENTITY app, TW_IDENTITY* source)
{
    if (!openModule || source->Id != openId)
        return Fail(TWCC_NODS);
    // The module is freed and the state reset even when the source fails MSG_CLOSEDS; its return
    // code still reaches the caller.
    const TW_UINT16 rc = openEntry(app, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, source);
    FreeLibrary(openModule);
    openModule = nullptr;
    openEntry = nullptr;
    pendingNotifications.clear();
    return rc;
}

// The manager's own triplets (no destination).
TW_UINT16 ManagerTriplet(pTW_IDENTITY app, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    // Accepted at any time; each call rescans the folder, so Ids restart at 2.
    if (dat == DAT_PARENT && msg == MSG_OPENDSM) {
        appWindow = data ? *static_cast<HWND*>(data) : nullptr;
        app->Id = 1;
        sources.clear();
        AddSourcesOf(SourceFolder(), 0);
        managerOpen = true;
        return TWRC_SUCCESS;
    }
    if (!managerOpen)
        return Fail(TWCC_SEQERROR);
    if (dat == DAT_PARENT && msg == MSG_CLOSEDSM) {
        // The manager cannot close while a source is still open.
        if (openModule)
            return Fail(TWCC_SEQERROR);
        managerOpen = false;
        return TWRC_SUCCESS;
    }
    if (dat == DAT_STATUS && msg == MSG_GET) {
        static_cast<TW_STATUS*>(data)->ConditionCode = conditionCode;
        conditionCode = TWCC_SUCCESS;
        return TWRC_SUCCESS;
    }
    if (dat != DAT_IDENTITY)
        return Fail(TWCC_BADPROTOCOL);
    auto* identity = static_cast<TW_IDENTITY*>(data);
    switch (msg) {
    case MSG_GETFIRST:
        nextSource = 0;
        // An empty list fails with TWCC_NODS here, whereas MSG_GETNEXT past the end returns
        // TWRC_ENDOFLIST.
        return sources.empty() ? Fail(TWCC_NODS) : NextIdentity(identity);
    case MSG_GETNEXT:
        return NextIdentity(identity);
    case MSG_GETDEFAULT:
        if (sources.empty())
            return Fail(TWCC_NODS);
        *identity = sources.front().identity;
        return TWRC_SUCCESS;
    case MSG_OPENDS:
        return OpenSource(app, identity);
    case MSG_CLOSEDS:
        return CloseSource(app, identity);
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

} // namespace

extern "C" TW_UINT16 WINAPI DSM_Entry(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 group,
                                      TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    if (!origin)
        return Fail(TWCC_BADVALUE);
    // A source tells its application something.
    if (openModule && origin->Id == openId && group == DG_CONTROL && dat == DAT_NULL) {
        pendingNotifications.push_back(msg);
        if (appWindow)
            PostMessageA(appWindow, WM_NULL, 0, 0);
        return TWRC_SUCCESS;
    }
    if (!destination)
        return ManagerTriplet(origin, dat, msg, data);
    if (!openModule || destination->Id != openId)
        return Fail(TWCC_BADDEST);
    const TW_UINT16 rc = openEntry(origin, group, dat, msg, data);
    // The source sees every event first; only when it does not claim one is the oldest queued
    // notification delivered in its place. One is delivered per call, so two queued notifications
    // need two MSG_PROCESSEVENT calls, which matches the one WM_NULL posted for each.
    if (group == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT && rc != TWRC_DSEVENT &&
        !pendingNotifications.empty()) {
        static_cast<TW_EVENT*>(data)->TWMessage = pendingNotifications.front();
        pendingNotifications.erase(pendingNotifications.begin());
        return TWRC_DSEVENT;
    }
    return rc;
}

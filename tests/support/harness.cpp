/*
 * Helpers for the tests: they run a program with its output captured and a time limit, find the
 * scanning dialog among the top-level windows, read and write files and INI values, give each test
 * a temporary folder, and read uncompressed BMP files and twscan's image lines. RunProgram builds
 * its command line with Quote and keeps emptying both pipes while it waits; OutLines and ErrLines
 * split what it gathered. Every INI change goes through ForgetCachedProfile, so the profile
 * functions never keep a stale copy. RestoredFile records a file when it is constructed and puts
 * it back when it is destroyed.
 */
#include "harness.h"

#include "architecture.h"

#include <ostream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Quotes an argument the way the C runtime splits a command line.
std::string Quote(const std::string& arg)
{
    // An argument with no space, tab or quote goes unchanged; an empty one is still quoted, so it
    // stays an argument.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: n of them before a quote become 2n+1, so a\"b
        // becomes "a\\\"b"; before any other character they stay n.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Trailing backslashes are doubled because the closing quote follows them, so "C:\my dir\"
    // keeps its last backslash.
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        // Dropping a carriage return makes CRLF and LF text give the same lines; empty text gives
        // no lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Takes what the pipe holds now, without waiting.
void Drain(HANDLE pipe, std::string& text)
{
    DWORD available = 0;
    // Peeking first means ReadFile only asks for bytes already waiting, so it never blocks.
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available) {
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr) || !got)
            return;
        text.append(buffer, got);
    }
}

void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            // The folder's contents go first because RemoveDirectoryA removes only an empty
            // folder; failures are ignored.
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}

} // namespace

std::vector<std::string> RunResult::OutLines() const
{
    return SplitLines(out);
}

std::vector<std::string> RunResult::ErrLines() const
{
    return SplitLines(err);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, DWORD timeoutMs)
{
    RunResult result;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    CreatePipe(&outRead, &outWrite, &inherit, 1 << 16);
    CreatePipe(&errRead, &errWrite, &inherit, 1 << 16);
    // Only the write ends and NUL are inherited; the read ends stay with this process.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    // Standard input is NUL, so a child that reads input gets end of file instead of waiting.
    HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);

    std::string commandLine = Quote(program);
    for (const auto& arg : args)
        commandLine += " " + Quote(arg);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    const BOOL started = CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    // Once the child holds its own copies, this process closes the write ends and NUL it no longer
    // needs.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(input);
    if (!started) {
        // A program that cannot start reports exit code 0xFFFFFFFF, with the error number in err.
        result.exitCode = 0xFFFFFFFF;
        result.err = "cannot start " + program + " (error " + std::to_string(GetLastError()) + ")";
        CloseHandle(outRead);
        CloseHandle(errRead);
        return result;
    }
    const DWORD start = GetTickCount();
    // The pipes are emptied every 10 ms while waiting, so a child that writes more than the 64 KiB
    // buffer does not stall on a full pipe.
    for (;;) {
        Drain(outRead, result.out);
        Drain(errRead, result.err);
        if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0)
            break;
        if (GetTickCount() - start > timeoutMs) {
            // Past the limit the child is killed with exit code 0xDEAD and waited for up to five
            // seconds.
            TerminateProcess(process.hProcess, 0xDEAD);
            WaitForSingleObject(process.hProcess, 5000);
            result.timedOut = true;
            break;
        }
    }
    // This takes whatever the child wrote after the last drain in the loop.
    Drain(outRead, result.out);
    Drain(errRead, result.err);
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return result;
}

std::string ProgramFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    // The trailing backslash is kept, so a file name can be appended directly: C:\t\run.exe gives
    // C:\t\.
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

RunResult RunTwscan(const std::vector<std::string>& args, DWORD timeoutMs)
{
    return RunProgram(ProgramFolder() + "twscan.exe", args, timeoutMs);
}

std::string WindowsFile(const std::string& name)
{
    char folder[MAX_PATH];
    GetWindowsDirectoryA(folder, sizeof folder);
    // The name must start with a backslash, as in WindowsFile("\\twain_32.dll").
    return folder + name;
}

namespace {

BOOL CALLBACK FindScanningDialog(HWND window, LPARAM found)
{
    constexpr int kIdScan = 1015;
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    // A visible standard dialog (class #32770) with a SCAN control (id 1015) is the one; returning
    // FALSE stops the enumeration.
    if (std::string(name) == "#32770" && IsWindowVisible(window) && GetDlgItem(window, kIdScan)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND WaitForDialog(DWORD timeoutMs)
{
    // The wait is counted in 100 ms sleeps, not by the clock, so enumeration time adds to it;
    // after the limit it returns null.
    for (DWORD waited = 0; waited < timeoutMs; waited += 100) {
        HWND found = nullptr;
        EnumWindows(FindScanningDialog, reinterpret_cast<LPARAM>(&found));
        if (found)
            return found;
        Sleep(100);
    }
    return nullptr;
}

std::string SharedLibraryFile(const std::string& name)
{
    char folder[MAX_PATH];
    GetSharedLibraryDirectory(folder, sizeof folder);
    return std::string(folder) + "\\" + name;
}

WORD ModuleMachine(const std::string& path)
{
    const std::string bytes = ReadWholeFile(path);
    IMAGE_DOS_HEADER dos{};
    if (bytes.size() < sizeof dos)
        return 0;
    std::memcpy(&dos, bytes.data(), sizeof dos);
    // e_lfanew points to the PE signature, which is followed by the file header whose Machine is
    // returned; a short file, a bad signature or a bad offset gives 0.
    const size_t header = static_cast<size_t>(dos.e_lfanew);
    DWORD signature = 0;
    IMAGE_FILE_HEADER file{};
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew <= 0 || header + 4 + sizeof file > bytes.size())
        return 0;
    std::memcpy(&signature, bytes.data() + header, 4);
    std::memcpy(&file, bytes.data() + header + 4, sizeof file);
    return signature == IMAGE_NT_SIGNATURE ? file.Machine : 0;
}

std::string ReadWholeFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ReadLines(const std::string& path)
{
    return SplitLines(ReadWholeFile(path));
}

void WriteWholeFile(const std::string& path, const std::string& content)
{
    // Binary mode with trunc writes the content exactly, with no newline translation.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << '(' << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ')';
}

bool PathExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// Drops the profile functions' cached copy of a file changed behind them.
void ForgetCachedProfile(const std::string& path)
{
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
}

} // namespace

void SetIniValue(const std::string& path, const std::string& section, const std::string& key,
                 const std::string& value)
{
    // The cache is dropped before the write so it works from the file on disk, and after it so
    // later reads see the change.
    ForgetCachedProfile(path);
    WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str());
    ForgetCachedProfile(path);
}

RestoredFile::RestoredFile(std::string path)
    : path_(std::move(path)), existed_(PathExists(path_)), content_(existed_ ? ReadWholeFile(path_) : "")
{
}

RestoredFile::~RestoredFile()
{
    // A file that existed gets its recorded bytes back; one that did not is deleted.
    if (existed_)
        WriteWholeFile(path_, content_);
    else
        DeleteFileA(path_.c_str());
    ForgetCachedProfile(path_);
}

void RestoredFile::Write(const std::string& content)
{
    WriteWholeFile(path_, content);
    ForgetCachedProfile(path_);
}

void RestoredFile::Remove()
{
    DeleteFileA(path_.c_str());
    ForgetCachedProfile(path_);
}

ScratchFolder::ScratchFolder()
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // serial is shared by every ScratchFolder in the process; names that already exist are
    // skipped, and any other error leaves folder_ naming a folder that was not created.
    static int serial;
    for (;;) {
        folder_ = std::string(temp) + "twscan-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                  std::to_string(++serial);
        if (CreateDirectoryA(folder_.c_str(), nullptr))
            break;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
}

ScratchFolder::~ScratchFolder()
{
    RemoveTree(folder_);
}

std::string ScratchFolder::Path(const std::string& name) const
{
    return folder_ + "\\" + name;
}

Rgb BmpFile::At(long x, long y) const
{
    const int bits = Bits();
    // Rows are padded to 4 bytes: width 320 at 8 bits gives 320 bytes, and width 3 at 24 bits
    // gives (72+31)/32*4 = 12 bytes.
    const size_t stride = (static_cast<size_t>(Width()) * bits + 31) / 32 * 4;
    // A positive height means rows are stored bottom-up, so row y is read from the end.
    const long row = info.biHeight > 0 ? Height() - 1 - y : y;
    const uint8_t* line = pixels.data() + row * stride;
    if (bits == 24)
        return {line[x * 3 + 2], line[x * 3 + 1], line[x * 3]};
    const size_t bit = static_cast<size_t>(x) * bits;
    // Pixels below 24 bits are packed from the high bit: at 1 bit, x=3 shifts by 8-1-3=4 and masks
    // with 1. An index outside the palette gives black.
    const unsigned index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
    if (index >= palette.size())
        return {0, 0, 0};
    const RGBQUAD& q = palette[index];
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

bool LoadBmp(const std::string& path, BmpFile& bmp, std::string& error)
{
    const std::string data = ReadWholeFile(path);
    if (data.size() < sizeof bmp.file + sizeof bmp.info) {
        error = path + ": missing or too short (" + std::to_string(data.size()) + " bytes)";
        return false;
    }
    std::memcpy(&bmp.file, data.data(), sizeof bmp.file);
    std::memcpy(&bmp.info, data.data() + sizeof bmp.file, sizeof bmp.info);
    if (bmp.file.bfType != 0x4D42) {
        error = path + ": no BM signature";
        return false;
    }
    if (bmp.info.biSize < sizeof bmp.info || bmp.info.biWidth <= 0 || bmp.info.biHeight == 0 ||
        bmp.info.biPlanes != 1 || bmp.info.biCompression != BI_RGB) {
        error = path + ": unusable bitmap header";
        return false;
    }
    const int bits = bmp.Bits();
    // The palette size is biClrUsed, else 2^bits for 8 bits or fewer, else zero; 8 bits with
    // biClrUsed 0 gives 256.
    const size_t entries = bmp.info.biClrUsed ? bmp.info.biClrUsed : bits <= 8 ? (1u << bits) : 0;
    const size_t tableAt = sizeof bmp.file + bmp.info.biSize;
    const size_t stride = (static_cast<size_t>(bmp.Width()) * bits + 31) / 32 * 4;
    const size_t pixelBytes = stride * bmp.Height();
    // The pixels must start after the headers and palette, and the file must hold every row;
    // bfSize must also match the file's exact length.
    if (bmp.file.bfOffBits < tableAt + entries * sizeof(RGBQUAD) ||
        data.size() < bmp.file.bfOffBits + pixelBytes) {
        error = path + ": shorter than its headers promise";
        return false;
    }
    if (bmp.file.bfSize != data.size()) {
        error = path + ": bfSize " + std::to_string(bmp.file.bfSize) + " but the file has " +
                std::to_string(data.size()) + " bytes";
        return false;
    }
    bmp.palette.resize(entries);
    std::memcpy(bmp.palette.data(), data.data() + tableAt, entries * sizeof(RGBQUAD));
    bmp.pixels.assign(data.begin() + bmp.file.bfOffBits, data.begin() + bmp.file.bfOffBits + pixelBytes);
    error.clear();
    return true;
}

bool ParseImageLine(const std::string& line, ImageLine& image)
{
    int consumed = 0;
    // %n is not counted in sscanf's return, so 4 means every field was read. Given "image 1:
    // 320x200, 8 bits, C:\x.bmp", it reads 1, 320, 200 and 8, and file becomes C:\x.bmp.
    if (std::sscanf(line.c_str(), "image %d: %ldx%ld, %d bits, %n", &image.number, &image.width,
                    &image.height, &image.bits, &consumed) != 4 ||
        consumed == 0)
        return false;
    image.file = line.substr(consumed);
    return !image.file.empty();
}

bool AnyLineContains(const std::vector<std::string>& lines, const std::string& piece)
{
    for (const auto& line : lines) {
        if (line.find(piece) != std::string::npos)
            return true;
    }
    return false;
}

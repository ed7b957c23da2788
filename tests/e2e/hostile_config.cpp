// Hostile configuration files, round after round: vscanner.ini and
// kmscan32.ini written at random with damaged values (empty, very long,
// negative, huge, hex, non-numeric), missing sections, duplicated keys and
// sections, junk lines and lying bed images, each followed by a whole
// session of twscan against the installed source. A round fails on a crash,
// a hang, or an image that is not what DAT_IMAGEINFO announced (twscan
// checks every delivery); a scan refused with TWRC_FAILURE, or a cancelled
// transfer, is a fine answer to a hostile file.
//
// Every round is made from the seed and its number alone, so a failure is
// replayed with the same --seed and --first ROUND --rounds 1:
//   e2e_hostile_config.exe [--rounds N] [--seed S] [--first R] [--verbose] [gtest options]
// (--verbose prints every refused round in full).
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

// The run's shape: a few dozen rounds by default (ctest), more on request.
unsigned roundCount = 30;
unsigned seed = 14;
unsigned firstRound = 0;
bool verbose = false; // print every refused round in full

// The largest image a round may ask for, in pixels: hostile resolutions are
// kept, but a frame then keeps the image small enough for a quick round.
constexpr uint64_t kPixelBudget = 4000000;
// A bed the scanner would really allocate stays below this many bytes.
constexpr uint64_t kBedBudget = 64ull << 20;
constexpr DWORD kRunLimitMs = 90000;

using Random = std::mt19937;

template <typename T> const T& Pick(Random& rng, const std::vector<T>& items)
{
    return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(rng)];
}

bool Chance(Random& rng, double p)
{
    return std::uniform_real_distribution<double>(0, 1)(rng) < p;
}

long long Between(Random& rng, long long low, long long high)
{
    return std::uniform_int_distribution<long long>(low, high)(rng);
}

// A value as written, and what it amounts to where that is plain: kUnknown
// for texts whose reading depends on the reader.
constexpr long long kUnknown = -0x7FFFFFFFFFFFFFFFLL;
struct Value {
    std::string text;
    long long known;
};

// Damaged spellings of numbers, and texts that are no number at all.
Value HostileNumber(Random& rng)
{
    static const std::vector<std::string> texts = {
        "", "-1", "-2147483647", "-2147483648", "2147483647", "2147483648", "4294967295",
        "4294967296", "65535", "65536", "99999999999999999999999", "0x", "0xFFFFFFFF", "0X1F",
        "0x10000", "1e3", "12abc", "+7", "abc", "-0", "--5", "=5", "\"300\"", " 42 ", "0.5",
        "-65536", "0", "1", "2", "3", "63", "64", "255", "256", "32767", "32768",
    };
    std::string text = Pick(rng, texts);
    if (Chance(rng, 0.1))
        text = std::string(static_cast<size_t>(Between(rng, 300, 5000)), Chance(rng, 0.5) ? '9' : 'x');
    return {text, kUnknown};
}

// How often a value is hostile in this round: some rounds carry one or two
// damaged values among sound ones (and so get as far as an image), others
// are damaged throughout.
double hostility = 0.1;

// A plausible value most of the time, a hostile one otherwise.
Value Number(Random& rng, std::vector<long long> plausible, double hostile = -1)
{
    if (Chance(rng, hostile < 0 ? hostility : hostile))
        return HostileNumber(rng);
    const long long n = Pick(rng, plausible);
    return {std::to_string(n), n};
}

Value Text(Random& rng, std::vector<std::string> plausible)
{
    if (Chance(rng, hostility)) {
        static const std::vector<std::string> texts = {"", " ", "\"quoted\"", "a=b", "[x]", ";x",
                                                       "KM530C KM530C KM530C KM530C"};
        std::string text = Pick(rng, texts);
        if (Chance(rng, 0.3))
            text = std::string(static_cast<size_t>(Between(rng, 100, 4000)), 'K');
        return {text, kUnknown};
    }
    return {Pick(rng, plausible), kUnknown};
}

// An INI file put together line by line, with the damage a file can carry:
// sections missing or repeated, keys repeated or in other case, junk lines,
// bare line feeds.
class IniWriter {
public:
    explicit IniWriter(Random& rng) : rng_(rng) { crlf_ = !Chance(rng, 0.1); }
    void Section(const std::string& name)
    {
        skip_ = Chance(rng_, 0.08);
        if (skip_)
            return;
        Line("[" + name + "]");
        Junk();
    }
    // A key left out takes its default; with mayRepeat a damaged copy may
    // come first (the first of two counts).
    void Key(const std::string& key, const Value& value, bool mayRepeat = true)
    {
        if (skip_ || Chance(rng_, 0.08))
            return;
        std::string name = key;
        if (Chance(rng_, 0.03))
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        if (mayRepeat && Chance(rng_, 0.05))
            Line(name + "=" + HostileNumber(rng_).text);
        Line(name + (Chance(rng_, 0.03) ? " = " : "=") + value.text);
        Junk();
    }
    std::string Text() const { return text_; }

private:
    void Line(const std::string& line) { text_ += line + (crlf_ ? "\r\n" : "\n"); }
    void Junk()
    {
        if (!Chance(rng_, 0.04))
            return;
        static const std::vector<std::string> junk = {"", "no equals sign", "[unterminated", "=nokey",
                                                      "; comment", "[]", "  [Scanner]  "};
        Line(Chance(rng_, 0.2) ? std::string(static_cast<size_t>(Between(rng_, 1000, 9000)), 'j')
                               : Pick(rng_, junk));
    }
    Random& rng_;
    bool crlf_;
    bool skip_ = false;
    std::string text_;
};

// A small 24-bit BMP, often with a lying header or cut short.
std::string BedImage(Random& rng)
{
    const LONG width = static_cast<LONG>(Between(rng, 1, 40));
    const LONG height = static_cast<LONG>(Between(rng, 1, 40));
    const DWORD stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + stride * height;
    info = {sizeof info, width, Chance(rng, 0.2) ? -height : height, 1, 24, BI_RGB, stride * height};
    std::string pixels(stride * height, '\0');
    for (char& c : pixels)
        c = static_cast<char>(rng());
    switch (Between(rng, 0, 12)) {
    case 0: info.biWidth = static_cast<LONG>(Pick<long long>(rng, {0, -5, 32768, 100000, 0x7FFFFFFF})); break;
    case 1: info.biHeight = static_cast<LONG>(Pick<long long>(rng, {0, -32768, 30000, LONG(0x80000000)})); break;
    case 2: info.biBitCount = static_cast<WORD>(Pick<long long>(rng, {0, 1, 8, 16, 32, 48})); break;
    case 3: info.biCompression = static_cast<DWORD>(Pick<long long>(rng, {BI_RLE8, BI_RLE4, BI_BITFIELDS, 99})); break;
    case 4: file.bfOffBits = static_cast<DWORD>(Pick<long long>(rng, {0, 20, 0x7FFFFFF0, 0xFFFFFFFF})); break;
    case 5: info.biSize = static_cast<DWORD>(Pick<long long>(rng, {0, 12, 64, 0x7FFFFFFF})); break;
    case 6: info.biPlanes = 2; break;
    case 7: file.bfType = 0x5858; break;
    default: break; // a sound file, perhaps cut short below
    }
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    bytes += pixels;
    if (Chance(rng, 0.15))
        bytes.resize(static_cast<size_t>(Between(rng, 0, static_cast<long long>(bytes.size()))));
    return bytes;
}

// The bed sizes of one kind: plausible, extreme, or hostile, but never a bed
// the scanner would really allocate beyond kBedBudget (these keys are never
// written twice, so the value that counts is the one looked at here).
void BedSize(Random& rng, Value* width, Value* length)
{
    // Tiny beds come with the hostile values (0 to 3, 63, 64, 65535, ...).
    const std::vector<long long> sizes = {300, 601, 897, 898, 899, 900, 1001, 1999, 2549, 2550, 2551,
                                          3300, 3508, 4200, 65535};
    for (int attempt = 0; attempt < 50; ++attempt) {
        *width = Number(rng, sizes);
        *length = Number(rng, sizes);
        auto worst = [](const Value& v) -> uint64_t {
            return v.known == kUnknown || v.known > 0xFFFF ? 0xFFFF : v.known < 0 ? 0 : v.known;
        };
        const uint64_t bytes = (worst(*width) + 2) * 3 * (worst(*length) + 1);
        if (bytes <= kBedBudget || bytes > (1ull << 30) + (1ull << 28))
            return;
    }
    *width = {"2550", 2550};
    *length = {"3300", 3300};
}

struct Round {
    std::string scannerIni;
    std::string settingsIni; // empty: no file
    bool settingsFile = true;
    std::string bedImage;    // written as bed.bmp when not empty
    std::vector<std::string> args;
    long long dpi = 0;    // asked for by the application, or 0
    double frame = 0;     // inches, or 0 for none
    long long widest = 0; // the largest area without a frame, 1/300 inch
    long long longest = 0;
};

WORD Word(long long value)
{
    return static_cast<WORD>(value);
}

Round MakeRound(unsigned round, const std::string& bedPath)
{
    std::seed_seq sequence{seed, round};
    Random rng(sequence);
    Round r;
    hostility = Pick<double>(rng, {0.0, 0.005, 0.02, 0.05, 0.3});

    // vscanner.ini
    IniWriter scanner(rng);
    Value flatbedWidth, flatbedLength, feederWidth, feederLength;
    BedSize(rng, &flatbedWidth, &flatbedLength);
    BedSize(rng, &feederWidth, &feederLength);
    const std::vector<long long> resolutions = {0, 50, 75, 100, 150, 300, 600, 1200, 2400, 65535};
    scanner.Section("Scanner");
    scanner.Key("Model", Text(rng, {"KM530C", "KM310CS", "KM6410", "KM730C", "KM210C", "TQ500C", "3100F", "KM999"}));
    scanner.Key("Firmware", Text(rng, {"1.10", "1.02", "0.99", "9"}));
    scanner.Key("Type", Number(rng, {160, 64, 128, 0, 255}));
    scanner.Key("Optical", Number(rng, resolutions));
    scanner.Key("MaxX", Number(rng, resolutions));
    scanner.Key("MaxY", Number(rng, resolutions));
    scanner.Key("MaxColorX", Number(rng, resolutions));
    scanner.Key("MaxColorY", Number(rng, resolutions));
    scanner.Key("ColorFlags", Number(rng, {0, 32, 255}));
    scanner.Key("FlatbedWidth", flatbedWidth, false);
    scanner.Key("FlatbedLength", flatbedLength, false);
    scanner.Key("FeederWidth", feederWidth, false);
    scanner.Key("FeederLength", feederLength, false);
    scanner.Key("Extended", Number(rng, {0, 1, 2}));
    scanner.Key("Interface", Text(rng, {"SCSI", "USB", "Parallel"}));
    scanner.Key("Auxiliary", Text(rng, {"None", "ADF", "TPU"}));
    scanner.Key("OptionFlags", Chance(rng, 0.5) ? Value{"0x00300109", 0x00300109}
                                                : Value{"0x" + std::to_string(rng()), kUnknown});
    scanner.Key("DriverFlags", Number(rng, {0, 1, 0xFFFF}));
    auto list = [&](int count) {
        std::string text;
        const int n = static_cast<int>(Between(rng, 0, count + 2));
        for (int i = 0; i < n; ++i)
            text += (i ? "," : "") + Number(rng, {0, 1, 2, 4, 7, 8, 32, 255}).text;
        return Value{text, kUnknown};
    };
    scanner.Key("HalftoneCodes", list(8));
    scanner.Key("Align", list(5));
    scanner.Section("Bed");
    auto bedFile = [&]() -> Value {
        switch (Between(rng, 0, 15)) {
        case 0:
        case 1: return {bedPath, kUnknown};
        case 2: return {bedPath + ".missing", kUnknown};
        case 3: return {std::string(300, 'b') + ".bmp", kUnknown};
        case 4: return {"C:\\windows", kUnknown}; // a folder
        default: return {"", kUnknown};           // the built-in page
        }
    };
    scanner.Key("Flatbed", bedFile());
    scanner.Key("Feeder", bedFile());
    scanner.Key("Sheets", Number(rng, {0, 1, 2, 3}));
    if (Chance(rng, 0.1)) {
        scanner.Section("Faults");
        scanner.Key("TestScanner", Number(rng, {0, 1}, 0.1));
        scanner.Key("Status", Number(rng, {0, 155}, 0.1));
        scanner.Key("Transfer", Number(rng, {0, 701, 702, 703, 704, 710, 711, 720}, 0.1));
        scanner.Key("Calibrate", Number(rng, {0, 1, 2}, 0.1));
        scanner.Key("ADFQuery", Number(rng, {0, 1}, 0.1));
    }
    r.scannerIni = scanner.Text();
    if (Chance(rng, 0.8))
        r.bedImage = BedImage(rng);

    // kmscan32.ini
    r.settingsFile = !Chance(rng, 0.1);
    IniWriter settings(rng);
    settings.Section("Kelmora Scanner");
    settings.Key("Scan Page", Number(rng, {1, 2, 3}));
    for (const char* key : {"Scan Speed", "Unit", "AutoSize", "Lock Size", "Lock Scale", "Use Transparence"})
        settings.Key(key, Number(rng, {0, 1, 2}));
    settings.Key("Scan Method", Number(rng, {0, 1, 2, 2, 2, 2}));
    for (const char* key : {"Prescan X", "Prescan Y", "Prescan Width", "Prescan Length"})
        settings.Key(key, Number(rng, {0, 500, 900, 2550, 3508}));
    const int pages = static_cast<int>(Between(rng, 1, 3));
    for (int page = 1; page <= pages; ++page) {
        settings.Section(std::to_string(page));
        const Value resolution = Number(rng, {75, 100, 150, 300, 600});
        const Value scale = Number(rng, {50, 100, 100, 200});
        settings.Key("Image Type", Number(rng, {0, 1, 2, 3, 4, 5, 6, 7, 260}));
        settings.Key("Resolution", resolution);
        settings.Key("X ScaleFactor", scale);
        settings.Key("Y ScaleFactor", Number(rng, {50, 100, 200}));
        for (const char* key : {"Color filter", "Sharpen Mode", "Descreen Mode", "Angle", "Instensity",
                                "Color Magician", "Diffusion", "Invert Image", "Halftone", "TET"})
            settings.Key(key, Number(rng, {0, 1, 2, 3, 4, 8, 128}));
        settings.Key("Functions", Number(rng, {0, 4, 8, 16, 0x40}));
        settings.Key("Saturation", Number(rng, {0, 100, 200}));
        for (const char* channel : {"Master", "Red", "Green", "Blue"}) {
            const std::string c = channel;
            settings.Key(c + " Brightness", Number(rng, {0, 50, 100, 150, 200}));
            settings.Key(c + " Contrast", Number(rng, {0, 50, 100, 150, 200}));
            settings.Key(c + " Highlight", Number(rng, {0, 128, 255}));
            settings.Key(c + " Shadow", Number(rng, {0, 128, 255}));
            settings.Key((c == "Blue" ? "Bule" : c) + " Gamma Value", Number(rng, {0, 1, 100, 140, 300}));
        }
        for (const char* key : {"SaturationThreshold", "BrightnessHighThreshold", "BrightnessLowThreshold",
                                "EdgeThreshold"})
            settings.Key(key, Number(rng, {0, 30, 255}));
        for (const char* key : {"x", "y"})
            settings.Key(key, Number(rng, {0, 8, 20, 300, 2000}));
        settings.Key("Cx", Number(rng, {900, 2550}));
        settings.Key("Cy", Number(rng, {900, 3508}));
    }
    r.settingsIni = settings.Text();

    // What the application asks for.
    r.args = {"--xfer", Pick<std::string>(rng, {"native", "memory", "file"}), "--count",
              std::to_string(Between(rng, 1, 3)), "--timeout", "30"};
    if (Chance(rng, 0.6)) {
        r.args.push_back("--pixel");
        r.args.push_back(Pick<std::string>(rng, {"bw", "gray", "rgb"}));
    }
    long long dpi = 0;
    if (Chance(rng, 0.5)) {
        dpi = Pick<long long>(rng, {50, 75, 100, 150, 200, 300});
        r.args.push_back("--dpi");
        r.args.push_back(std::to_string(dpi));
    }
    r.dpi = dpi;
    r.frame = Chance(rng, 0.4) ? Pick<double>(rng, {0.5, 1.0, 2.5, 8.5}) : 0;
    // The largest area without a frame: the bed's maximum, taken at its
    // worst where the text is not plain.
    auto side = [](const Value& a, const Value& b, long long floor) {
        auto worst = [](const Value& v) -> long long {
            return v.known == kUnknown || v.known < 0 ? 0xFFFF : Word(v.known);
        };
        return std::max({worst(a), worst(b), floor});
    };
    r.widest = side(flatbedWidth, feederWidth, 2550);
    r.longest = side(flatbedLength, feederLength, 4200);
    return r;
}

// The highest resolution the page the source reads ("Scan Page") may give:
// the application's or the file's, times the scale factor with the low 16
// bits kept, read as the source reads it.
long long HighestResolution(const std::string& settingsPath, long long dpi)
{
    const char* file = settingsPath.c_str();
    const int page = static_cast<int>(GetPrivateProfileIntA("Kelmora Scanner", "Scan Page", 1, file));
    const std::string section = std::to_string(page);
    const UINT stored = GetPrivateProfileIntA(section.c_str(), "Resolution", 300, file);
    const UINT scale = GetPrivateProfileIntA(section.c_str(), "X ScaleFactor", 100, file);
    long long highest = 0;
    for (long long base : {static_cast<long long>(Word(stored)), dpi}) {
        highest = std::max(highest, base);
        highest = std::max<long long>(highest, Word(static_cast<long long>(1ull * base * scale / 100)));
    }
    return highest;
}

// A frame that keeps the image within the budget at that resolution.
void LimitImage(Round& r, long long resolution)
{
    const double width = r.frame ? r.frame * 300 : static_cast<double>(r.widest);
    const double length = r.frame ? r.frame * 300 : static_cast<double>(r.longest);
    const double pixels = (width * resolution / 300 + 1) * (length * resolution / 300 + 1);
    if (pixels > static_cast<double>(kPixelBudget)) {
        // A square whose side at that resolution fits the budget.
        r.frame = std::max(0.01, std::sqrt(static_cast<double>(kPixelBudget)) / std::max(1LL, resolution) - 0.01);
    }
    if (r.frame) {
        char text[64];
        std::snprintf(text, sizeof text, "0.25,0.25,%.4f,%.4f", 0.25 + r.frame, 0.25 + r.frame);
        r.args.push_back("--frame");
        r.args.push_back(text);
    }
}

// What twscan said on its way out: a refusal by the source is fine, anything
// else is a fault.
bool IsRefusal(const std::string& line)
{
    for (const char* fine : {"failed: TWRC_FAILURE", "the source cancelled the transfer", "no image was saved"})
        if (line.find(fine) != std::string::npos)
            return true;
    return false;
}

// The system's debugger stands aside while the rounds run: a crash ends
// twscan at once with its exception code instead of waiting in winedbg.
class NoDebugger {
public:
    NoDebugger()
    {
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr))
            return;
        char old[512];
        DWORD size = sizeof old;
        had_ = RegQueryValueExA(key_, "Debugger", nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == 0;
        if (had_)
            old_.assign(old, strnlen(old, size));
        const char none[] = "cmd.exe /c rem %ld %ld";
        RegSetValueExA(key_, "Debugger", 0, REG_SZ, reinterpret_cast<const BYTE*>(none), sizeof none);
    }
    ~NoDebugger()
    {
        if (!key_)
            return;
        if (had_)
            RegSetValueExA(key_, "Debugger", 0, REG_SZ, reinterpret_cast<const BYTE*>(old_.c_str()),
                           static_cast<DWORD>(old_.size() + 1));
        else
            RegDeleteValueA(key_, "Debugger");
        RegCloseKey(key_);
    }

private:
    static constexpr const char* kKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug";
    HKEY key_ = nullptr;
    bool had_ = false;
    std::string old_;
};

class HostileConfigTest : public E2eTest {};

TEST_F(HostileConfigTest, EveryRoundEndsInAnImageOrAClearRefusal)
{
    NoDebugger noDebugger;
    const std::string bedPath = scratch.Path("bed.bmp");
    unsigned images = 0, refusals = 0;
    std::map<std::string, unsigned> reasons; // the first reason of each refused session
    for (unsigned round = firstRound; round < firstRound + roundCount; ++round) {
        Round r = MakeRound(round, bedPath);
        scannerIni.Write(r.scannerIni);
        if (r.settingsFile)
            settingsIni.Write(r.settingsIni);
        else
            settingsIni.Remove();
        if (!r.bedImage.empty())
            WriteWholeFile(bedPath, r.bedImage);
        else
            DeleteFileA(bedPath.c_str());
        LimitImage(r, HighestResolution(settingsIni.Path(), r.dpi));
        r.args.push_back("--out");
        r.args.push_back(scratch.Path("round" + std::to_string(round) + "-%d.bmp"));
        r.args.insert(r.args.begin(), "--dismiss");
        const RunResult run = RunTwscan(r.args, kRunLimitMs);

        std::string command;
        for (const std::string& arg : r.args)
            command += " " + arg;
        const std::string replay = "round " + std::to_string(round) + " (replay: --seed " + std::to_string(seed) +
                                   " --first " + std::to_string(round) + " --rounds 1)\ntwscan" + command +
                                   "\n--- vscanner.ini\n" + r.scannerIni.substr(0, 4000) + "\n--- kmscan32.ini" +
                                   (r.settingsFile ? "\n" + r.settingsIni.substr(0, 6000) : " (none)") + "\n" +
                                   Describe(run);
        ASSERT_FALSE(run.timedOut) << "hang: " << replay;
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1)
            << "crash (exit code 0x" << std::hex << run.exitCode << std::dec << "): " << replay;
        for (const std::string& line : run.ErrLines()) {
            if (line.rfind("twscan: ", 0) == 0) {
                ASSERT_TRUE(IsRefusal(line)) << "not a clear refusal: " << line << "\n" << replay;
            }
        }
        ASSERT_EQ(run.exitCode == 0, !run.OutLines().empty()) << replay;
        for (const std::string& line : run.OutLines()) {
            ImageLine image;
            ASSERT_TRUE(ParseImageLine(line, image)) << line << "\n" << replay;
            BmpFile bmp;
            std::string error;
            ASSERT_TRUE(LoadBmp(image.file, bmp, error)) << error << "\n" << replay;
            ASSERT_EQ(image.width, bmp.Width()) << replay;
            ASSERT_EQ(image.height, bmp.Height()) << replay;
            ASSERT_EQ(image.bits, bmp.Bits()) << replay;
            DeleteFileA(image.file.c_str());
            ++images;
        }
        if (verbose && run.exitCode != 0)
            std::printf("refused: %s\n", replay.c_str());
        if (run.exitCode != 0) {
            ++refusals;
            for (const std::string& line : run.ErrLines())
                if (line.rfind("message: ", 0) == 0 || line.rfind("twscan: ", 0) == 0) {
                    ++reasons[line.substr(0, 100)];
                    if (line[0] == 't')
                        break;
                }
        }
    }
    std::printf("%u rounds from seed %u: %u images saved, %u sessions refused\n", roundCount, seed, images,
                refusals);
    for (const auto& [reason, count] : reasons)
        std::printf("%5u  %s\n", count, reason.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verbose") {
            verbose = true;
            continue;
        }
        unsigned* target = arg == "--rounds" ? &roundCount : arg == "--seed" ? &seed : arg == "--first" ? &firstRound : nullptr;
        if (!target || i + 1 >= argc) {
            std::fprintf(stderr, "usage: %s [--rounds N] [--seed S] [--first R] [--verbose] [gtest options]\n", argv[0]);
            return 2;
        }
        *target = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    }
    return RUN_ALL_TESTS();
}

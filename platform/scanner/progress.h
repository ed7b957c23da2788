// A prescan or a scan as a person meets it: at the scanner's pace (pace.h),
// with a small progress window owned by the caller's window once the work
// has taken a moment, stopped by Esc or by the window's Stop button.
//
// The scanner owns no thread: all of it runs on the caller's thread,
// between the blocks of lines it renders. Meanwhile it keeps its own window
// and the caller's painting going, but nothing else of the caller's queue:
// the owner is disabled while the window shows, as under a modal dialog, and
// the caller's other messages wait until the work ends. Every Esc key
// message that reaches the caller's queue during the work is taken out of
// it and stops the work, so that no Esc reaches the caller's dialog
// afterwards; other key messages are given back to the queue at the end.
// Work that spans several calls (a memory transfer, strip by strip) lets the
// caller's own loop run between them; a message hook of the caller's thread
// then takes the Esc the loop retrieves.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

enum class WorkKind { Prescan, Scan };

// The progress window shows only for work that lasts: after this long.
constexpr double kProgressShowsAfterSeconds = 0.3;
// The window's title, by which a test or a person finds it.
constexpr const char* kProgressTitle = "Tovrin scanner";

class ScannerWork {
public:
    // `lines` lines, each `secondsPerLine` apart (0: no pace, no window, only
    // the watch for Esc). owner may be null (no dialog).
    ScannerWork(HWND owner, WorkKind kind, uint32_t lines, double secondsPerLine);
    // Ends the work: the window goes, the owner is enabled again, the key
    // messages taken on the way are given back.
    ~ScannerWork();
    ScannerWork(const ScannerWork&) = delete;
    ScannerWork& operator=(const ScannerWork&) = delete;

    // `done` lines are finished: waits until the pace allows, keeping the
    // window up to date. False once the person stopped the work.
    bool Advance(uint32_t done);
    bool Stopped() const { return stopped_; }
    bool Paced() const { return secondsPerLine_ > 0; }

private:
    double Elapsed() const;
    void TakeKeys();
    void Show();
    void Pump();
    void ShowProgress(uint32_t done);
    void WaitForEscapeRelease();

    static INT_PTR CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MessageHook(int code, WPARAM wParam, LPARAM lParam);

    HWND owner_;
    WorkKind kind_;
    uint32_t lines_;
    double secondsPerLine_;
    LARGE_INTEGER start_{};
    HWND window_ = nullptr;
    bool ownerDisabled_ = false;
    bool stopped_ = false;
    bool stoppedByEscape_ = false;
    bool looking_ = false; // inside Advance: the work takes the keys itself
    HHOOK hook_ = nullptr;
    int percentShown_ = -1;
    std::vector<MSG> keptKeys_;
};

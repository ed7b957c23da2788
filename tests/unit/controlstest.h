// A parent window for the controls of btn32d10.dll and Pics32.dll: it
// records what the controls tell it and answers the balloon's requests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "btn32d10.h"
#include "pics32.h"
#include "testsupport.h"

// Bitmaps of this program (controlbitmaps.rc): plain 16 x 16 pictures.
constexpr UINT kRedPicture = 301;
constexpr UINT kGreenPicture = 302;
constexpr UINT kBluePicture = 303;
constexpr COLORREF kParentBrushColour = RGB(255, 0, 255);

struct Notification {
    int id;
    int code;
    HWND from;
};

struct BalloonAsk {
    HWND balloon;
    BalloonRequest request;
};

class TestParent {
public:
    TestParent();
    ~TestParent();
    TestParent(const TestParent&) = delete;
    TestParent& operator=(const TestParent&) = delete;

    // A child control of the parent (client coordinates).
    HWND Child(const char* className, int id, int x, int y, int width, int height,
               DWORD style = WS_VISIBLE | WS_TABSTOP);

    HWND window = nullptr;
    std::vector<Notification> commands;
    std::vector<BalloonAsk> asks;
    std::string answer = "Balloon text";  // what the parent sets; empty: no answer

    // The commands with this notification code.
    std::vector<Notification> With(int code) const;

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HBRUSH brush_ = nullptr;
};

// Handles every message waiting for this thread.
void Pump();
// Pumps until done() or the time is up; whether done() became true.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds);

// The colour of one pixel of a control as it paints itself.
COLORREF PixelOf(HWND control, int x, int y);

PictureDescriptor Resource(UINT id);

// Painting a control off screen.
#pragma once

#include <windows.h>

#include "gdiguard.h"

// Paints a window's client area through draw(dc, client) into a bitmap and
// copies it onto target in one piece, so a repaint does not flicker; nothing
// for an empty window or when there is no memory for the bitmap.
template <typename Draw>
void PaintOffScreen(HWND window, HDC target, Draw draw)
{
    RECT client;
    GetClientRect(window, &client);
    if (client.right <= 0 || client.bottom <= 0)
        return;
    MemoryDC memory(target);
    GdiObject<HBITMAP> buffer(CreateCompatibleBitmap(target, client.right, client.bottom));
    if (!memory || !buffer)
        return;
    SelectGuard selected(memory.get(), buffer.get());
    draw(memory.get(), client);
    BitBlt(target, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
}

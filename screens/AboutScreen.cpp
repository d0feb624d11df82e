// The about screen's frame: credits, addresses, the name counter and the back button.
#include "screens/AboutScreen.h"

#include <cstdio>
#include <cstdlib>

#include "screens/SongKaiTexts.h"
#include "screens/TextPage.h"

// Configured when the game is built (CMake cache variables of the same names).
#ifndef KELVORA_CREDIT_NAMES
#error "KELVORA_CREDIT_NAMES is set by the build"
#endif

void AboutScreen::nameClick() {
    ++count;
    std::snprintf(text2, sizeof text2, "o(*￣▽￣*)你点了%d次", count);
    // Modulo 255: each component lies in 0..254, never the white of a fresh visit.
    randR = std::rand() % 255;
    randG = std::rand() % 255;
    randB = std::rand() % 255;
    if (count % 10 == 0) openurl(KELVORA_SITE_URL);
}

bool AboutScreen::step() {
    if (left) return false;
    BeginTextPage(bg, "开发者信息");

    setcolor(0xFF00FF);
    setfont(34, 0, "宋体");
    outtextrect(220, 150, 900, 50, kCreditLine);
    setfont(36, 0, kGameFace);
    outtextrect(370, 150, 900, 50, KELVORA_CREDIT_NAMES);
    setfont(34, 0, "宋体");
    outtextrect(300, 210, 900, 50, kVersionLine);

    setcolor(0x0000FF);
    outtextrect(100, 410, 1000, 50, kInvitation);
    setfont(38, 0, "楷体");
    outtextrect(300, 490, 800, 150, kAddresses);

    if (mousemsg()) {
        const mouse_msg m = getmouse();
        // Any button; the boxes are tested in this order and the first that holds the point acts.
        if (OnBackButton(m)) {
            bg.reset();
            love.reset();
            left = true;
            return false;
        }
        if (m.msg == mouse_msg_down) {
            if (Inside(m.x, m.y, 300, 490, 750, 540)) {
                openurl(KELVORA_SITE_URL);
            } else if (Inside(m.x, m.y, 300, 560, 750, 610)) {
                openurl(KELVORA_CODE_URL);
            } else if (Inside(m.x, m.y, 370, 150, 470, 200)) {
                nameClick();
            }
        }
    }

    // The counter shows this frame's click already; the picture covers the text where they overlap.
    setfont(30, 0, kGameFace);
    setcolor(counterColour());
    outtextrect(55, 50, 300, 50, text2);
    if (count != 0 && text2[0] != '\0') putimage(15, 35, love.get(), SRCCOPY);
    return true;
}

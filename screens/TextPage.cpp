// The start of a text page's frame: background, back button and heading.
#include "screens/TextPage.h"

void BeginTextPage(PIMAGE bg, const char* heading) {
    delay_fps(80);
    cleardevice();
    putimage(0, 0, bg, SRCCOPY);

    setcolor(0x0000FF);
    setfont(30, 0, "方正喵呜体");
    outtextrect(800, 620, 200, 100, "返回主菜单");
    setfont(60, 0, "方正喵呜体");
    outtextrect(380, 50, 400, 100, heading);
}

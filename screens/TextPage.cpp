// The start of a text page's frame: background, back button and heading.
#include "screens/TextPage.h"

#include "screens/AssetFiles.h"
#include "screens/Frame.h"

void BeginTextPage(const Picture& bg, const char* heading) {
    StartFrame(bg);

    setcolor(0x0000FF);
    setfont(30, 0, kGameFace);
    outtextrect(800, 620, 200, 100, "返回主菜单");
    setfont(60, 0, kGameFace);
    outtextrect(380, 50, 400, 100, heading);
}

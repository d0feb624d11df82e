// The drawing kit that the screens are written against: window, window image, drawing, pictures, fonts, input, pacing.
#pragma once
#include <cstdint>

using color_t = std::uint32_t;  // 0xRRGGBB

enum { TRANSPARENT = 1, OPAQUE = 2 };
enum { SRCCOPY = 0x00CC0020 };

struct IMAGE;             // a picture with its own size; opaque to the screens
using PIMAGE = IMAGE*;

// Window and window image.
void initgraph(int width, int height, int mode);   // opens the fixed-size window (or, headless, only the image)
void closegraph();  // closes the window and the fonts the kit opened; drawing afterwards still works, headless
void setcaption(const char* text);                  // UTF-8
void seticon(const std::uint32_t* argb, int width, int height);  // the window's icon, 0xAARRGGBB pixels row by row
void setbkcolor(color_t color);                     // also recolours pixels of the previous background colour
void setbkmode(int mode);
void setcolor(color_t color);                       // colour of lines and text
void setlinestyle(int style, unsigned short pattern, int thickness);
void line(int x1, int y1, int x2, int y2);          // round ends, centred on the end points
void setfont(int height, int width, const char* face);  // height: cell height in pixels (ascent + descent)
void outtextrect(int x, int y, int w, int h, const char* text);  // UTF-8, "\n" ends a line
void cleardevice();
color_t getpixel(int x, int y);                     // a pixel of the window image, 0 outside it

// Pictures.
PIMAGE newimage();                                  // 1 x 1, black
// 0 on success; the format is told from the content (PNG, BMP, GIF, JPEG, icon). A picture larger than the window
// image is refused before it is decoded, and so is every picture before initgraph.
int getimage(PIMAGE image, const char* path, int, int);
void putimage(int x, int y, PIMAGE image, unsigned int rop = SRCCOPY);
void delimage(PIMAGE image);
int getwidth(PIMAGE image);
int getheight(PIMAGE image);
// The size that a picture file declares, read from its header alone: 0 on success, non-zero when the file cannot be
// read or is no picture of a format that getimage reads.
int getimagesize(const char* path, int* width, int* height);
// Whether a picture file of at most maxWidth x maxHeight pixels decodes in full, told without drawing it and without
// any message (the start-up check). A larger one is not decoded at all.
bool imagedecodes(const char* path, int maxWidth, int maxHeight);

// Frame pacing: waits for the frame's turn, then shows the window image.
void delay_fps(int fps);

// Mouse and keyboard: two first-in, first-out queues that live as long as the process.
enum mouse_msg_e {
    mouse_msg_down = 0x10,
    mouse_msg_up = 0x20,
    mouse_msg_move = 0x40,
    mouse_msg_wheel = 0x80,
};
struct mouse_msg {
    int x;
    int y;
    mouse_msg_e msg;
    unsigned int flags;   // bit 0 left, 1 right, 2 middle; bit 8 Shift, 9 Ctrl
    int wheel;            // 120 a notch on a wheel message, else 0
};
int mousemsg();                 // non-zero while a mouse message waits
mouse_msg getmouse();           // takes the oldest
void mousepos(int* x, int* y);  // the live pointer position
int kbhit();                    // non-zero while a key waits
int getch();                    // takes the oldest key; a typed character gives its code

// Fonts: makes the faces of a font file selectable by family name for this process.
int addfontresource(const char* path);  // the number of faces added, 0 when the file is no usable font
void removefontresource(const char* path);

// Opens a web address in the default browser, without any shell.
void openurl(const char* address);

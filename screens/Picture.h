// An owning handle of a picture: loaded from its file when made, released when the handle goes.
#pragma once
#include "platform/graphics.h"

// Every screen owns its pictures for one visit, and the menu its background for the process; the handle makes
// that ownership a matter of scope. A file that cannot be read leaves the picture 1 x 1 and black, unreported,
// as every picture load of the game does.
class Picture {
public:
    Picture() = default;  // no picture
    explicit Picture(const char* path) : image_(newimage()) { getimage(image_, path, 10, 10); }
    ~Picture() { reset(); }
    Picture(Picture&& other) noexcept : image_(other.image_) { other.image_ = nullptr; }
    Picture& operator=(Picture&& other) noexcept {
        if (this != &other) {
            reset();
            image_ = other.image_;
            other.image_ = nullptr;
        }
        return *this;
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Releases the picture now; the handle then holds none.
    void reset() {
        if (image_ != nullptr) delimage(image_);
        image_ = nullptr;
    }
    PIMAGE get() const { return image_; }
    explicit operator bool() const { return image_ != nullptr; }

private:
    PIMAGE image_ = nullptr;
};

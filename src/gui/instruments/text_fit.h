#pragma once

#include <functional>

namespace vantor::instruments {

// How a one-line entry shows a text wider than its field: in a smaller font first, down to a
// floor that stays legible, then slid left so that its end, where typing goes on, stays in view.
class TextFit
{
public:
    // `widthAt(px)` is the text's width in the field's font at that pixel size.
    TextFit(const std::function<int(int pixelSize)> &widthAt, int available, int pixelSize,
            int minimumPixelSize);

    int pixelSize() const { return m_pixelSize; }
    // Where the text starts from the field's left edge: 0 while it fits, less once it slides.
    int offset() const { return m_offset; }

private:
    int m_pixelSize;
    int m_offset = 0;
};

} // namespace vantor::instruments

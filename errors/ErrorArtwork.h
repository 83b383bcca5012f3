#pragma once

#include <QPixmap>
#include <QSize>

namespace korva::errors {

// The artwork of the message window, drawn with QPainter (no image files).
class ErrorArtwork
{
public:
    // Background of the whole window (size in px): white, a navy frame and a
    // soft blue band behind the symbol column.
    static QPixmap background(const QSize &size);
    // The symbol above the message (size in px): a navy speech balloon with an
    // exclamation mark.
    static QPixmap symbol(const QSize &size);
};

} // namespace korva::errors

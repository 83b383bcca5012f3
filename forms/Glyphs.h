#pragma once

#include <QIcon>

namespace korva::forms {

// Small toolbar pictures drawn at run time (16 x 16 px; Qt derives the
// disabled image from the normal one).
enum class Glyph
{
    None,
    Exit,
    Search,
    Details,
    Print,
    Chart,
    View,
    Export,
    Send,
    Save,
    Setup
};

class Glyphs
{
public:
    static QIcon icon(Glyph glyph);
};

} // namespace korva::forms

// The window fonts by the faces the layouts name: on Linux each with families found on its
// desktops standing in when the named one is missing; on Windows the named faces.
#pragma once

#include <QFont>

namespace tavrin {

enum class Face {
    SansSerif, // "MS Sans Serif"
    Hei,       // "黑体", a CJK sans
    Song,      // "宋体", a CJK serif, or a CJK sans where none is installed
};

// The face at a character height in pixels (not points), so that it keeps its size on screens
// of any resolution, like the fixed layouts it sits in.
QFont PixelFont(Face face, int pixelHeight, bool bold = false);

} // namespace tavrin

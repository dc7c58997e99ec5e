#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace vendra {

// The window's pictograms: line drawings shipped as SVG resources (":/icons/<name>.svg") and
// drawn in a colour of the caller's choice, so they follow the palette and carry meaning
// (green done, red failure, pink support).
enum class Symbol {
    plus,
    trash,
    duplicate,
    openVideo,
    folder,
    globe,
    regenerate,
    sidebar,
    gear,
    exportFile,
    captions,
    done,
    warningFill,
    warning,
    heart,
    heartFill,
    update,
    download,
    sparkles,
    play,
    pause,
    chip,
    reset,
    cup,
    xmark,
    speaker,
    speakerOff
};

// An icon in the colour; an invalid colour means the application palette's text colour.
QIcon symbolIcon(Symbol symbol, const QColor& color = QColor());
// One picture of `size` × `size` device-independent pixels.
QPixmap symbolPixmap(Symbol symbol, int size, const QColor& color = QColor(), qreal scale = 1.0);

// The fixed colours the window gives meaning to.
namespace SymbolColors {
QColor success(); // done
QColor failure(); // failed, too fast to read
QColor caution(); // missing video, durations out of the rules
QColor support(); // the pink of the support buttons
QColor accent();  // update banner, drop target
} // namespace SymbolColors

} // namespace vendra

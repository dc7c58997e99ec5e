/*
 * Renders symbols from SVG resources in a chosen colour. Each SVG source is loaded once per
 * symbol, its currentColor placeholder is replaced with the colour's hex value, and the result is
 * drawn into transparent pixmaps. symbolIcon builds icons from those pixmaps at several sizes,
 * with a faded disabled state.
 */
#include "ui/Symbols.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace vendra {
namespace {

const char* fileName(Symbol symbol) {
    switch (symbol) {
    case Symbol::plus:
        return "plus";
    case Symbol::trash:
        return "trash";
    case Symbol::duplicate:
        return "duplicate";
    case Symbol::openVideo:
        return "open-video";
    case Symbol::folder:
        return "folder";
    case Symbol::globe:
        return "globe";
    case Symbol::regenerate:
        return "regenerate";
    case Symbol::sidebar:
        return "sidebar";
    case Symbol::gear:
        return "gear";
    case Symbol::exportFile:
        return "export";
    case Symbol::captions:
        return "captions";
    case Symbol::done:
        return "done";
    case Symbol::warningFill:
        return "warning-fill";
    case Symbol::warning:
        return "warning";
    case Symbol::heart:
        return "heart";
    case Symbol::heartFill:
        return "heart-fill";
    case Symbol::update:
        return "update";
    case Symbol::download:
        return "download";
    case Symbol::sparkles:
        return "sparkles";
    case Symbol::play:
        return "play";
    case Symbol::pause:
        return "pause";
    case Symbol::chip:
        return "chip";
    case Symbol::reset:
        return "reset";
    case Symbol::cup:
        return "cup";
    case Symbol::xmark:
        return "xmark";
    case Symbol::speaker:
        return "speaker";
    case Symbol::speakerOff:
        return "speaker-off";
    }
    // Reached only for a value outside the enumerators.
    return "plus";
}

QByteArray drawing(Symbol symbol, const QColor& color) {
    // Sources are cached for the process's life; a resource that cannot be opened is cached as
    // empty and never retried.
    static QHash<int, QByteArray> sources;
    const int key = static_cast<int>(symbol);
    if (!sources.contains(key)) {
        QFile file(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(fileName(symbol))));
        sources.insert(key, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    QByteArray source = sources.value(key);
    // HexRgb drops alpha, so the colour's opacity is applied as painter opacity instead.
    return source.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
}

QColor resolved(const QColor& color) {
    // The palette is read at each call, so an invalid colour follows the current text colour.
    return color.isValid() ? color : QApplication::palette().color(QPalette::WindowText);
}

} // namespace

QPixmap symbolPixmap(Symbol symbol, int size, const QColor& color, qreal scale) {
    const QColor ink = resolved(color);
    QSvgRenderer renderer(drawing(symbol, ink));
    // The pixmap holds size × scale device pixels, and the ratio set below makes it report size ×
    // size logical pixels; e.g. 24 at scale 2 is 48 pixels square.
    QPixmap pixmap(QSize(size, size) * scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(ink.alphaF());
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QIcon symbolIcon(Symbol symbol, const QColor& color) {
    const QColor ink = resolved(color);
    QIcon icon;
    // Each size is drawn at scale 2.0; the disabled variant replaces the colour's alpha with 0.35.
    for (int size : {16, 20, 24, 32, 48}) {
        icon.addPixmap(symbolPixmap(symbol, size, ink, 2.0), QIcon::Normal);
        QColor faded = ink;
        faded.setAlphaF(0.35);
        icon.addPixmap(symbolPixmap(symbol, size, faded, 2.0), QIcon::Disabled);
    }
    return icon;
}

namespace SymbolColors {
QColor success() {
    return QColor(0x2e, 0xa0, 0x43);
}
QColor failure() {
    return QColor(0xd7, 0x2c, 0x2c);
}
QColor caution() {
    return QColor(0xe8, 0x7b, 0x0c);
}
QColor support() {
    return QColor(0xe5, 0x3e, 0x8a);
}
QColor accent() {
    return QColor(0x1f, 0x6f, 0xeb);
}
} // namespace SymbolColors

} // namespace vendra

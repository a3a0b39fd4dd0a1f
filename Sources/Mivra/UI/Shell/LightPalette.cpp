#include "LightPalette.h"

#include <QGuiApplication>
#include <QPalette>

namespace Shell {

void applyLightPalette(QGuiApplication &app)
{
    QPalette palette;
    const QColor text(0x11, 0x18, 0x27);
    palette.setColor(QPalette::Window, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::AlternateBase, QColor(0xf9, 0xfa, 0xfb));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0xf3, 0xf4, 0xf6));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9c, 0xa3, 0xaf));
    palette.setColor(QPalette::Highlight, QColor(0x25, 0x63, 0xeb));
    palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::ToolTipBase, text);
    palette.setColor(QPalette::ToolTipText, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Link, QColor(0x25, 0x63, 0xeb));
    palette.setColor(QPalette::Mid, QColor(0xe5, 0xe7, 0xeb));
    QGuiApplication::setPalette(palette);
    Q_UNUSED(app);
}

} // namespace Shell

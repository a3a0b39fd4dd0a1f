#include "UI/Shell/WindowIcon.h"

namespace Shell {

QIcon windowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64, 128})
        icon.addFile(QStringLiteral(":/Icons/window/mivra-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace Shell

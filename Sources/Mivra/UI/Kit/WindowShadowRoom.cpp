#include "WindowShadowRoom.h"

#include "Platform/X11/WindowShape.h"

int WindowShadowRoom::current()
{
    const PlatformX11::Compositing *compositing = PlatformX11::Compositing::shared();
    return compositing && compositing->running() ? kMargin : 0;
}

WindowShadowRoom::WindowShadowRoom(QObject *parent) : QObject(parent), m_margin(current())
{
    if (PlatformX11::Compositing *compositing = PlatformX11::Compositing::shared())
        connect(compositing, &PlatformX11::Compositing::runningChanged, this, [this] {
            const int margin = current();
            if (margin == m_margin)
                return;
            m_margin = margin;
            Q_EMIT marginChanged();
        });
}

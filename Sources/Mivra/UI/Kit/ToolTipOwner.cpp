#include "ToolTipOwner.h"

#include <QPointerEvent>
#include <QQuickWindow>

namespace {

// One event filter per window for every tip's control on it: each event of the window passes a
// single filter, and only a press goes on to the owners.
class PressWatch : public QObject {
public:
    static PressWatch *of(QQuickWindow *window, bool make)
    {
        auto *found = static_cast<PressWatch *>(
            window->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly));
        if (!found && make) {
            found = new PressWatch(window);
            window->installEventFilter(found);
        }
        return found;
    }
    QList<QPointer<ToolTipOwner>> owners;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) {
            auto *press = static_cast<QPointerEvent *>(event);
            const QPointF at =
                press->pointCount() > 0 ? press->point(0).scenePosition() : QPointF();
            const QList<QPointer<ToolTipOwner>> now = owners; // an owner may go meanwhile
            for (const QPointer<ToolTipOwner> &owner : now)
                if (owner)
                    owner->notePress(at);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit PressWatch(QQuickWindow *window) : QObject(window) { setObjectName(name()); }
    static QString name() { return QStringLiteral("toolTipPressWatch"); }
};

} // namespace

ToolTipOwner::ToolTipOwner(QObject *parent) : QObject(parent) {}

void ToolTipOwner::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    if (item) {
        // An item's visible and enabled change with those of the items holding it.
        connect(item, &QQuickItem::visibleChanged, this, &ToolTipOwner::update);
        connect(item, &QQuickItem::windowChanged, this, &ToolTipOwner::watchWindow);
        connect(item, &QObject::destroyed, this, &ToolTipOwner::update);
    }
    watchWindow(item ? item->window() : nullptr);
    Q_EMIT itemChanged();
}

void ToolTipOwner::watchWindow(QQuickWindow *window)
{
    if (window != m_window) {
        if (m_window) {
            disconnect(m_window, nullptr, this, nullptr);
            if (PressWatch *watch = PressWatch::of(m_window, false))
                watch->owners.removeIf(
                    [this](const QPointer<ToolTipOwner> &o) { return !o || o == this; });
        }
        m_window = window;
        if (window) {
            connect(window, &QWindow::visibleChanged, this, &ToolTipOwner::update);
            QList<QPointer<ToolTipOwner>> &owners = PressWatch::of(window, true)->owners;
            owners.removeIf([](const QPointer<ToolTipOwner> &o) { return !o; });
            owners.append(this);
        }
    }
    update();
}

void ToolTipOwner::notePress(const QPointF &scenePosition)
{
    if (m_item && m_item->isVisible() && m_item->contains(m_item->mapFromScene(scenePosition)))
        Q_EMIT pressed();
}

void ToolTipOwner::update()
{
    // Read through the guards: a destroyed item (or window) reads as gone.
    const bool present = m_item && m_item->isVisible() && m_window &&
                         m_item->window() == m_window && m_window->isVisible();
    if (present == m_present)
        return;
    m_present = present;
    Q_EMIT presentChanged();
    if (!present)
        Q_EMIT lost();
}

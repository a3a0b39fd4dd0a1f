#pragma once

// Whether the control a tooltip points at can still be pointed at: it exists, it is shown (and
// every item holding it), and its window is on the screen. A tip goes with its control: whatever
// takes the control away (a destroyed delegate, a hidden row, a window hidden or taken down) says
// so with `lost`, and a tip asked to show while the control is not `present` stays away. A
// disabled control is still there: its tip may say why it cannot act. A press on the control says
// `pressed` (seen on its window before any item takes it), so the tip never covers what the press
// opens.
//
//     ToolTipOwner { item: tip.parent; onLost: tip.close(); onPressed: tip.close() }

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

class ToolTipOwner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool present READ isPresent NOTIFY presentChanged)
public:
    explicit ToolTipOwner(QObject *parent = nullptr);

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    bool isPresent() const { return m_present; }

Q_SIGNALS:
    void itemChanged();
    void presentChanged();
    // The control stopped being present.
    void lost();
    // A press (any button, or a touch) began on the control.
    void pressed();

public:
    // A press at `scenePosition` on the control's window (its window's one press watch calls
    // this for every owner on it).
    void notePress(const QPointF &scenePosition);

private:
    void watchWindow(QQuickWindow *window);
    void update();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    bool m_present = false;
};

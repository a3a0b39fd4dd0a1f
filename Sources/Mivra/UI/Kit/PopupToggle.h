#pragma once

// The one way a button toggles its popup: a click opens the popup, and a click while it is shown
// closes it. A popup that closes on a press outside it is already closed by the time its button
// sees the click (the press on the button closed it): taken as a toggle, that click would open it
// again. So the state that counts is the popup's when the press on the button began, seen on the
// button's window before any item or popup gets the press.
//
//     PointerButtonStyle { id: button; onClicked: toggle.toggle() }
//     Popup { id: menu }
//     PopupToggle {
//         id: toggle
//         button: button
//         shown: menu.visible
//         onOpenRequested: menu.open()
//         onCloseRequested: menu.close()
//     }

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

class PopupToggle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *button READ button WRITE setButton NOTIFY buttonChanged)
    // Whether the popup is shown (bind it to the popup's `visible`).
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
public:
    explicit PopupToggle(QObject *parent = nullptr);

    QQuickItem *button() const { return m_button; }
    void setButton(QQuickItem *button);
    bool isShown() const { return m_shown; }
    void setShown(bool shown);

    // The button was clicked (or pressed from the keyboard): asks to open the popup, or to
    // close it when it was shown as the click began.
    Q_INVOKABLE void toggle();
    // Where a menu `wanted` high opens, `gap` from the button and kept `margins` inside the
    // window: under the button, unless it fits only above it or there is more room above. Gives
    // the menu's y from the button's top, and as height the room the window leaves it there.
    Q_INVOKABLE QRectF menuPlace(qreal wanted, qreal gap, qreal margins) const;

Q_SIGNALS:
    void buttonChanged();
    void shownChanged();
    void openRequested();
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);

    QPointer<QQuickItem> m_button;
    QPointer<QQuickWindow> m_window;
    bool m_shown = false;
    bool m_pressedOnButton = false; // the last press in the window began on the button
    bool m_shownAtPress = false;    // and found the popup shown
};

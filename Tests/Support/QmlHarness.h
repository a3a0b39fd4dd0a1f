#pragma once

// Loads QML for a test and collects every warning the engine reports, so a test can require a
// component to load cleanly.

#include <QList>
#include <QPointF>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QSize>
#include <QStringList>
#include <QVariantMap>

class QQuickItem;
class QQuickWindow;

namespace TestSupport {

class QmlHarness {
public:
    QmlHarness();
    ~QmlHarness();

    QQmlApplicationEngine &engine() { return m_engine; }

    // Loads a file that declares a window, with initial properties; null if it fails.
    QQuickWindow *loadWindow(const QUrl &url, const QVariantMap &properties = {});
    // Creates a component (an Item) inside a fresh window of the given size, with initial
    // properties.
    QQuickItem *loadItem(const QUrl &url, const QVariantMap &properties = {},
                         QSize windowSize = QSize(800, 600));
    // Same, from QML text (for small test scenes that import our modules).
    QQuickItem *loadItemFromData(const QByteArray &qml, QSize windowSize = QSize(800, 600));
    // Whether the file compiles in this engine; when it does not, each error is printed as a
    // warning.
    bool compiles(const QUrl &url);

    // Every warning seen so far, from the engine and from the message handler ("qml", "js"
    // categories).
    QStringList warnings() const;

    // Finds an item by objectName below the root of the last window.
    static QQuickItem *find(QObject *root, const QString &objectName);
    // Clicks, hovers or grabs an item through its window, as a user would.
    static void click(QQuickItem *item, QPointF at = QPointF(-1, -1));
    static void hover(QQuickItem *item, QPointF at = QPointF(-1, -1));
    // Presses an item in its middle and gives the opacity it showed while held down. Released
    // there, that is a click; with `click` false the pointer leaves the item first, so nothing
    // is clicked.
    static qreal pressedOpacity(QQuickItem *item, bool click = true);
    static bool grab(QQuickWindow *window, const QString &pngPath);
    // Waits until no item in the window waits to be laid out (its polish has run), as a frame
    // would see it; false if that does not happen within the test's timeout.
    static bool laidOut(QQuickWindow *window);
    // Waits until the window has `size` (a resize reaches it through the event loop), then as
    // laidOut does.
    static bool laidOutAt(QQuickWindow *window, QSize size);
    // Keeps a loaded item the size of its window as the window is resized, as a page fills the
    // content card.
    static void fillWindow(QQuickItem *item);

private:
    QQuickItem *place(QObject *object, QSize windowSize);
    QQmlApplicationEngine m_engine;
    QList<QQuickWindow *> m_windows;
};

} // namespace TestSupport

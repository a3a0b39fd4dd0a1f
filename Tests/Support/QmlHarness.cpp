#include "QmlHarness.h"

#include <QMutex>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace TestSupport {

namespace {
QMutex messageMutex;
QStringList *collected = nullptr;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        const QByteArray category(context.category ? context.category : "");
        // QVariant's own complaints come from bindings handing a value the engine cannot hold;
        // the engine's classes (QQmlContext, QQmlComponent ...) warn without a category or a file.
        if (category == "qml" || category == "js" || category.startsWith("qt.qml") ||
            message.contains(QLatin1String(".qml:")) ||
            message.startsWith(QLatin1String("QVariant:")) ||
            message.startsWith(QLatin1String("QQml"))) {
            QMutexLocker lock(&messageMutex);
            if (collected)
                collected->push_back(message);
        }
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

QStringList engineWarnings;
} // namespace

QmlHarness::QmlHarness()
{
    QMutexLocker lock(&messageMutex);
    engineWarnings.clear();
    collected = &engineWarnings;
    previousHandler = qInstallMessageHandler(collect);
    QObject::connect(&m_engine, &QQmlEngine::warnings, [](const QList<QQmlError> &errors) {
        QMutexLocker lock(&messageMutex);
        for (const QQmlError &error : errors)
            engineWarnings.push_back(error.toString());
    });
}

QmlHarness::~QmlHarness()
{
    qDeleteAll(m_windows);
    QMutexLocker lock(&messageMutex);
    qInstallMessageHandler(previousHandler);
    collected = nullptr;
}

QStringList QmlHarness::warnings() const
{
    QMutexLocker lock(&messageMutex);
    QStringList unique = engineWarnings;
    unique.removeDuplicates();
    return unique;
}

QQuickWindow *QmlHarness::loadWindow(const QUrl &url, const QVariantMap &properties)
{
    m_engine.setInitialProperties(properties);
    m_engine.load(url);
    if (m_engine.rootObjects().isEmpty())
        return nullptr;
    auto *window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constLast());
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

QQuickItem *QmlHarness::loadItem(const QUrl &url, const QVariantMap &properties, QSize windowSize)
{
    QQmlComponent component(&m_engine, url);
    QObject *object = component.createWithInitialProperties(properties);
    if (!object) {
        QMutexLocker lock(&messageMutex);
        for (const QQmlError &error : component.errors())
            engineWarnings.push_back(error.toString());
        return nullptr;
    }
    return place(object, windowSize);
}

QQuickItem *QmlHarness::loadItemFromData(const QByteArray &qml, QSize windowSize)
{
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
    QObject *object = component.create();
    if (!object) {
        QMutexLocker lock(&messageMutex);
        for (const QQmlError &error : component.errors())
            engineWarnings.push_back(error.toString());
        return nullptr;
    }
    return place(object, windowSize);
}

bool QmlHarness::compiles(const QUrl &url)
{
    QQmlComponent component(&m_engine, url);
    for (const QQmlError &error : component.errors())
        qWarning().noquote() << error.toString();
    return component.isReady();
}

QQuickItem *QmlHarness::place(QObject *object, QSize windowSize)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return nullptr;
    }
    auto *window = new QQuickWindow;
    m_windows.push_back(window);
    window->resize(windowSize);
    item->setParentItem(window->contentItem());
    item->setParent(window);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    return item;
}

QQuickItem *QmlHarness::find(QObject *root, const QString &objectName)
{
    if (auto *window = qobject_cast<QQuickWindow *>(root))
        root = window->contentItem();
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return qobject_cast<QQuickItem *>(root);
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = find(child, objectName))
                return found;
    }
    return root->findChild<QQuickItem *>(objectName);
}

static QPoint windowPoint(QQuickItem *item, QPointF at)
{
    if (at.x() < 0)
        at = QPointF(item->width() / 2, item->height() / 2);
    return item->mapToScene(at).toPoint();
}

void QmlHarness::click(QQuickItem *item, QPointF at)
{
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, windowPoint(item, at));
}

qreal QmlHarness::pressedOpacity(QQuickItem *item, bool click)
{
    const QPoint middle = windowPoint(item, QPointF(-1, -1));
    QTest::mousePress(item->window(), Qt::LeftButton, Qt::NoModifier, middle);
    const qreal held = item->opacity();
    QPoint release = middle;
    if (!click) {
        release = item->mapToScene(QPointF(-4, -4)).toPoint();
        QTest::mouseMove(item->window(), release);
    }
    QTest::mouseRelease(item->window(), Qt::LeftButton, Qt::NoModifier, release);
    return held;
}

void QmlHarness::hover(QQuickItem *item, QPointF at)
{
    QTest::mouseMove(item->window(), windowPoint(item, at));
}

bool QmlHarness::grab(QQuickWindow *window, const QString &pngPath)
{
    return window->grabWindow().save(pngPath);
}

bool QmlHarness::laidOut(QQuickWindow *window)
{
    return QQuickTest::qWaitForPolish(window);
}

bool QmlHarness::laidOutAt(QQuickWindow *window, QSize size)
{
    return QTest::qWaitFor([&] { return window->size() == size; }, 15000) && laidOut(window);
}

void QmlHarness::fillWindow(QQuickItem *item)
{
    item->setSize(item->window()->size());
    QObject::connect(item->window(), &QQuickWindow::widthChanged, item,
                     [item] { item->setSize(item->window()->size()); });
    QObject::connect(item->window(), &QQuickWindow::heightChanged, item,
                     [item] { item->setSize(item->window()->size()); });
}

} // namespace TestSupport

/*
 * Decides between Qt Quick's default renderer and its software one before a window exists.
 * chooseQuickBackend() collects the facts from the environment, the device nodes and the X server,
 * and decideQuickBackend() turns them into a choice with a reason. The OpenGL probe is handed over
 * as a function, so its context is created only when the other facts leave the question open.
 */
#include "UI/Shell/QuickBackend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace Shell {

namespace {

// A variable that is set but empty counts as no choice, just like an unset one.
bool userChoseRenderer()
{
    return !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") ||
           !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
}

// DRM render nodes (Mesa, most drivers) or the proprietary NVIDIA driver's device.
bool gpuDeviceExists()
{
    const QDir dri(QStringLiteral("/dev/dri"));
    // Device nodes are neither regular files nor directories; without QDir::System the listing
    // would leave them out.
    if (!dri.entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System)
             .isEmpty())
        return true;
    return QFileInfo::exists(QStringLiteral("/dev/nvidiactl"));
}

// On X11, OpenGL reaches a GPU through the server's DRI3 or DRI2 extension (NV-GLX for NVIDIA's
// own driver); a server without any (Xvfb, most VNC servers) leaves only a software rasterizer.
// One round trip per name, no OpenGL library loaded.
bool x11ServerRendersOnGpu()
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true; // not X11: OpenGL itself has to tell
    for (const char *name : {"DRI3", "DRI2", "NV-GLX"}) {
        const xcb_query_extension_cookie_t cookie =
            xcb_query_extension(connection, uint16_t(std::strlen(name)), name);
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
        const bool present = reply && reply->present;
        // The caller owns the reply. It is null when the query fails, which counts as the
        // extension being absent, and free() accepts null.
        std::free(reply);
        if (present)
            return true;
    }
    return false;
}

QString currentGlRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    // The surface takes the format the context really got, because the two must be compatible for
    // makeCurrent() to succeed.
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto *renderer =
        reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    // Copied while the context is still current, since the driver owns the string. A null answer
    // becomes an empty name, which the decision reads as no OpenGL.
    const QString name = renderer ? QString::fromLatin1(renderer) : QString();
    context.doneCurrent();
    return name;
}

} // namespace

bool isSoftwareRasterizer(const QString &glRenderer)
{
    const QString name = glRenderer.toLower();
    for (const char *software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.contains(QLatin1String(software)))
            return true;
    return false;
}

QuickBackendChoice decideQuickBackend(bool userChoice, bool hasGpuDevice,
                                      const std::function<QString()> &glRenderer)
{
    // The order matters: a named renderer wins even without a GPU, and both early returns spare
    // the probe. The trailing 0 is a placeholder for the time that chooseQuickBackend() fills in.
    if (userChoice)
        return {false, QStringLiteral("the user's choice"), 0};
    if (!hasGpuDevice)
        return {true, QStringLiteral("no GPU within reach"), 0};
    const QString renderer = glRenderer ? glRenderer() : QString();
    if (renderer.isEmpty())
        return {true, QStringLiteral("no OpenGL"), 0};
    if (isSoftwareRasterizer(renderer))
        return {true, QStringLiteral("OpenGL is ") + renderer, 0};
    return {false, QStringLiteral("OpenGL is ") + renderer, 0};
}

QuickBackendChoice chooseQuickBackend()
{
    QElapsedTimer clock;
    clock.start();
    // The X server is asked only if a device node exists, which saves the round trips on a machine
    // without one.
    QuickBackendChoice choice = decideQuickBackend(
        userChoseRenderer(), gpuDeviceExists() && x11ServerRendersOnGpu(), currentGlRenderer);
    // Qt takes this setting only before the scene graph starts. In the other case nothing is set,
    // which leaves Qt's default or the user's renderer in force.
    if (choice.software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    choice.checkMicros = clock.nsecsElapsed() / 1000;
    return choice;
}

} // namespace Shell

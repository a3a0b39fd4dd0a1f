#pragma once

// Which Qt Quick renderer the window gets. Where OpenGL is a software rasterizer (Mesa's llvmpipe,
// softpipe or swrast: a display without a GPU, Xvfb, most remote sessions) Qt Quick's own software
// renderer starts in half the time and memory and repaints only what changed; where a GPU renders,
// the default stays. A renderer the user chose (QT_QUICK_BACKEND, QSG_RHI_BACKEND) always wins.

#include <QString>
#include <functional>

namespace Shell {

struct QuickBackendChoice {
    bool software = false;  // the software renderer was chosen
    QString reason;         // one line for logs and the start-up report
    qint64 checkMicros = 0; // what finding out cost
};

// True for the renderer strings of software rasterizers ("llvmpipe (LLVM 15.0.6, 256 bits)").
bool isSoftwareRasterizer(const QString &glRenderer);

// The rule, with its inputs handed in: `userChoice` is set when the user named a renderer;
// `hasGpuDevice` tells whether a GPU is within reach at all: a GPU device node exists and, on
// X11, the display server offers direct rendering (without either only a software rasterizer can
// run, so no OpenGL context is made to find out: that alone costs 60-100 ms and tens of MB);
// `glRenderer` creates an offscreen context and reads GL_RENDERER (empty when OpenGL does not
// work at all).
QuickBackendChoice decideQuickBackend(bool userChoice, bool hasGpuDevice,
                                      const std::function<QString()> &glRenderer);

// Decides for this process and applies it; call after the application object exists and before
// the first window.
QuickBackendChoice chooseQuickBackend();

} // namespace Shell

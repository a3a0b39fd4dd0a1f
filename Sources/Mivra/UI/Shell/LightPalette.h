#pragma once

class QGuiApplication;

namespace Shell {

// The app is light mode only: a dark desktop theme must not leak into controls.
void applyLightPalette(QGuiApplication &app);

} // namespace Shell

#pragma once

// The fixed colours of the interface, for C++ code that picks colours (badges, summary kinds).
// QML reads the same values through the Palette and Pelto singletons of Mivra.Kit; a test keeps
// the two in step.

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

namespace Look {

namespace Palette {
// Values of the Tailwind CSS v3 default palette.
inline constexpr QRgb slate50 = 0xF8FAFC, slate100 = 0xF1F5F9, slate200 = 0xE2E8F0,
                      slate300 = 0xCBD5E1, slate400 = 0x94A3B8, slate500 = 0x64748B,
                      slate600 = 0x475569, slate700 = 0x334155, slate800 = 0x1E293B,
                      slate900 = 0x0F172A, slate950 = 0x020617;
inline constexpr QRgb gray50 = 0xF9FAFB, gray100 = 0xF3F4F6, gray200 = 0xE5E7EB, gray300 = 0xD1D5DB,
                      gray400 = 0x9CA3AF, gray500 = 0x6B7280, gray600 = 0x4B5563,
                      gray700 = 0x374151, gray800 = 0x1F2937, gray900 = 0x111827;
inline constexpr QRgb blue50 = 0xEFF6FF, blue100 = 0xDBEAFE, blue200 = 0xBFDBFE, blue300 = 0x93C5FD,
                      blue400 = 0x60A5FA, blue500 = 0x3B82F6, blue600 = 0x2563EB,
                      blue700 = 0x1D4ED8, blue900 = 0x1E3A8A;
inline constexpr QRgb indigo50 = 0xEEF2FF, indigo200 = 0xC7D2FE, indigo500 = 0x6366F1,
                      indigo700 = 0x4338CA;
inline constexpr QRgb purple50 = 0xFAF5FF, purple200 = 0xE9D5FF, purple500 = 0xA855F7,
                      purple700 = 0x7E22CE;
inline constexpr QRgb violet50 = 0xF5F3FF, violet500 = 0x8B5CF6, violet700 = 0x6D28D9;
inline constexpr QRgb sky50 = 0xF0F9FF, sky200 = 0xBAE6FD, sky500 = 0x0EA5E9, sky700 = 0x0369A1;
inline constexpr QRgb cyan700 = 0x0E7490;
inline constexpr QRgb teal50 = 0xF0FDFA, teal200 = 0x99F6E4, teal500 = 0x14B8A6, teal700 = 0x0F766E;
inline constexpr QRgb emerald50 = 0xECFDF5, emerald500 = 0x10B981, emerald700 = 0x047857;
inline constexpr QRgb green50 = 0xF0FDF4, green200 = 0xBBF7D0, green500 = 0x22C55E,
                      green700 = 0x15803D;
inline constexpr QRgb amber50 = 0xFFFBEB, amber200 = 0xFDE68A, amber500 = 0xF59E0B,
                      amber700 = 0xB45309;
inline constexpr QRgb red50 = 0xFEF2F2, red200 = 0xFECACA, red500 = 0xEF4444, red600 = 0xDC2626,
                      red700 = 0xB91C1C;
// A speaker the service sends no colour for.
inline constexpr QRgb speaker = 0x64748B;
} // namespace Palette

namespace Pelto {
inline constexpr QRgb blue = 0x2563EB, blueSoft = 0xEEF2FF, chrome = 0xF5F6FD, canvas = 0xFCFCFD,
                      text = 0x111827, secondary = 0x4B5563, muted = 0x6B7280, border = 0xE5E7EB,
                      borderLight = 0xEEF0F7, hover = 0xEEF0F7, dark = 0x1A1D26, red = 0xE5484D,
                      redSoft = 0xFEF0F0, green = 0x2E9E62, amber = 0xE0980F,
                      canvasStart = 0xF8F9FF, indigo = 0x4338CA;
// Secondary and muted text on the dark recording overlay.
inline constexpr QRgb overlaySecondary = 0xA3AAB6, overlayMuted = 0x777E8A;
} // namespace Pelto

inline QColor color(QRgb rgb)
{
    return QColor::fromRgb(rgb | 0xFF000000u);
}

// Every token by name ("gray200", "speaker"), for checks against the QML singletons.
QList<QPair<QString, QRgb>> paletteTokens();
QList<QPair<QString, QRgb>> peltoTokens();

} // namespace Look

#include "Look/Tokens.h"

namespace Look {

#define KIT_TOKEN(ns, name)                                                                        \
    {                                                                                              \
        QStringLiteral(#name), ns::name                                                            \
    }

QList<QPair<QString, QRgb>> paletteTokens()
{
    return {
        KIT_TOKEN(Palette, slate50),    KIT_TOKEN(Palette, slate100),
        KIT_TOKEN(Palette, slate200),   KIT_TOKEN(Palette, slate300),
        KIT_TOKEN(Palette, slate400),   KIT_TOKEN(Palette, slate500),
        KIT_TOKEN(Palette, slate600),   KIT_TOKEN(Palette, slate700),
        KIT_TOKEN(Palette, slate800),   KIT_TOKEN(Palette, slate900),
        KIT_TOKEN(Palette, slate950),   KIT_TOKEN(Palette, gray50),
        KIT_TOKEN(Palette, gray100),    KIT_TOKEN(Palette, gray200),
        KIT_TOKEN(Palette, gray300),    KIT_TOKEN(Palette, gray400),
        KIT_TOKEN(Palette, gray500),    KIT_TOKEN(Palette, gray600),
        KIT_TOKEN(Palette, gray700),    KIT_TOKEN(Palette, gray800),
        KIT_TOKEN(Palette, gray900),    KIT_TOKEN(Palette, blue50),
        KIT_TOKEN(Palette, blue100),    KIT_TOKEN(Palette, blue200),
        KIT_TOKEN(Palette, blue300),    KIT_TOKEN(Palette, blue400),
        KIT_TOKEN(Palette, blue500),    KIT_TOKEN(Palette, blue600),
        KIT_TOKEN(Palette, blue700),    KIT_TOKEN(Palette, blue900),
        KIT_TOKEN(Palette, indigo50),   KIT_TOKEN(Palette, indigo200),
        KIT_TOKEN(Palette, indigo500),  KIT_TOKEN(Palette, indigo700),
        KIT_TOKEN(Palette, purple50),   KIT_TOKEN(Palette, purple200),
        KIT_TOKEN(Palette, purple500),  KIT_TOKEN(Palette, purple700),
        KIT_TOKEN(Palette, violet50),   KIT_TOKEN(Palette, violet500),
        KIT_TOKEN(Palette, violet700),  KIT_TOKEN(Palette, sky50),
        KIT_TOKEN(Palette, sky200),     KIT_TOKEN(Palette, sky500),
        KIT_TOKEN(Palette, sky700),     KIT_TOKEN(Palette, cyan700),
        KIT_TOKEN(Palette, teal50),     KIT_TOKEN(Palette, teal200),
        KIT_TOKEN(Palette, teal500),    KIT_TOKEN(Palette, teal700),
        KIT_TOKEN(Palette, emerald50),  KIT_TOKEN(Palette, emerald500),
        KIT_TOKEN(Palette, emerald700), KIT_TOKEN(Palette, green50),
        KIT_TOKEN(Palette, green200),   KIT_TOKEN(Palette, green500),
        KIT_TOKEN(Palette, green700),   KIT_TOKEN(Palette, amber50),
        KIT_TOKEN(Palette, amber200),   KIT_TOKEN(Palette, amber500),
        KIT_TOKEN(Palette, amber700),   KIT_TOKEN(Palette, red50),
        KIT_TOKEN(Palette, red200),     KIT_TOKEN(Palette, red500),
        KIT_TOKEN(Palette, red600),     KIT_TOKEN(Palette, red700),
        KIT_TOKEN(Palette, speaker),
    };
}

QList<QPair<QString, QRgb>> peltoTokens()
{
    return {
        KIT_TOKEN(Pelto, blue),         KIT_TOKEN(Pelto, blueSoft),
        KIT_TOKEN(Pelto, chrome),       KIT_TOKEN(Pelto, canvas),
        KIT_TOKEN(Pelto, text),         KIT_TOKEN(Pelto, secondary),
        KIT_TOKEN(Pelto, muted),        KIT_TOKEN(Pelto, border),
        KIT_TOKEN(Pelto, borderLight),  KIT_TOKEN(Pelto, hover),
        KIT_TOKEN(Pelto, dark),         KIT_TOKEN(Pelto, red),
        KIT_TOKEN(Pelto, redSoft),      KIT_TOKEN(Pelto, green),
        KIT_TOKEN(Pelto, amber),        KIT_TOKEN(Pelto, canvasStart),
        KIT_TOKEN(Pelto, indigo),       KIT_TOKEN(Pelto, overlaySecondary),
        KIT_TOKEN(Pelto, overlayMuted),
    };
}

#undef KIT_TOKEN

} // namespace Look

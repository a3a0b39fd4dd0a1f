/*
 * Holds the fixed language table and answers two lookups by scanning it. Both fall back to
 * English, so the label and the code agree for a code outside the table.
 */
#include "MivraMeetingSettings/MeetingLanguages.h"

namespace MeetingLanguages {

const QList<Language> &all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<Language> languages{
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("pl"), QStringLiteral("Polish")},
        {QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("de"), QStringLiteral("German")},
        {QStringLiteral("it"), QStringLiteral("Italian")},
        {QStringLiteral("pt"), QStringLiteral("Portuguese")},
        {QStringLiteral("nl"), QStringLiteral("Dutch")},
        {QStringLiteral("sv"), QStringLiteral("Swedish")},
        {QStringLiteral("da"), QStringLiteral("Danish")},
        {QStringLiteral("fi"), QStringLiteral("Finnish")},
        {QStringLiteral("no"), QStringLiteral("Norwegian")},
        {QStringLiteral("cs"), QStringLiteral("Czech")},
    };
    return languages;
}

QString label(const QString &code)
{
    for (const Language &language : all()) {
        if (language.code == code)
            return language.label;
    }
    return QStringLiteral("English");
}

QString supportedOrEnglish(const QString &code)
{
    for (const Language &language : all()) {
        // There is no matching by prefix or case: "pt-BR" and "PT" both end up as "en", not "pt".
        if (language.code == code)
            return code;
    }
    return QStringLiteral("en");
}

} // namespace MeetingLanguages

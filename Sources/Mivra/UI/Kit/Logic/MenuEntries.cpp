#include "MenuEntries.h"

#include <QVariantMap>

namespace Kit::Markdown {

namespace {
QVariantMap entry(const QString &title, const QString &kind, const QString &value,
                  const QString &tooltip = {})
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("value"), value},
            {QStringLiteral("tooltip"), tooltip}};
}
} // namespace

QVariantList slashMenuEntries(bool withAsk)
{
    const QString insert = QStringLiteral("insert");
    QVariantList entries = {
        entry(QStringLiteral("Text"), insert, QString()),
        entry(QStringLiteral("Heading"), insert, QStringLiteral("# ")),
        entry(QStringLiteral("Bulleted list"), insert, QStringLiteral("\u2022 ")),
        entry(QStringLiteral("Numbered list"), insert, QStringLiteral("1. ")),
        entry(QStringLiteral("To-do"), insert, QStringLiteral("\u2610 ")),
        entry(QStringLiteral("Quote"), insert, QStringLiteral("> ")),
        entry(QStringLiteral("Code"), insert, QStringLiteral("` ")),
        entry(QStringLiteral("Context for mivra"), insert, QStringLiteral("# Context\n"),
              QStringLiteral("Paste an email or thread here; Ask mivra reads it when drafting")),
    };
    if (withAsk) {
        entries.push_back(entry(QString(), QStringLiteral("separator"), QString()));
        entries.push_back(
            entry(QStringLiteral("Ask mivra: draft my talking points"), QStringLiteral("ask"),
                  QStringLiteral(
                      "Prepare my talking points for this meeting from the previous "
                      "occurrence, my open action items and anything relevant from recent "
                      "meetings, and add them to my personal notes under \"Talking points\".")));
        entries.push_back(entry(
            QStringLiteral("Ask mivra: add my open action items"), QStringLiteral("ask"),
            QStringLiteral("Add my open action items that matter for this meeting to my personal "
                           "notes under \"Open items\", one line each with the owner and date.")));
    }
    return entries;
}

QVariantList mentionMenuEntries(const QVariantList &candidates)
{
    QVariantList entries;
    const QList<QPair<QString, QString>> sections = {
        {QStringLiteral("person"), QStringLiteral("People")},
        {QStringLiteral("meeting"), QStringLiteral("Meetings")}};
    for (const auto &[kind, title] : sections) {
        QVariantList items;
        for (const QVariant &value : candidates) {
            const QVariantMap candidate = value.toMap();
            if (candidate.value(QStringLiteral("kind")).toString() != kind)
                continue;
            if (items.size() == 12)
                break;
            const QString label = candidate.value(QStringLiteral("label")).toString();
            const QString detail = candidate.value(QStringLiteral("detail")).toString();
            items.push_back(entry(
                detail.isEmpty() ? label : label + QStringLiteral("  \u2014  ") + detail,
                QStringLiteral("item"), candidate.value(QStringLiteral("insertion")).toString()));
        }
        if (items.isEmpty())
            continue;
        if (!entries.isEmpty())
            entries.push_back(entry(QString(), QStringLiteral("separator"), QString()));
        entries.push_back(entry(title, QStringLiteral("header"), QString()));
        entries.append(items);
    }
    return entries;
}

} // namespace Kit::Markdown

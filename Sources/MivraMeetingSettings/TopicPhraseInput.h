#pragma once

// Cutting the topic field's text into phrases: a comma ends a phrase, a quoted phrase may hold
// commas; and merging new phrases into the held ones without case-insensitive repeats.

#include <QString>
#include <QStringList>

namespace TopicPhraseInput {

struct Result {
    QStringList phrases; // trimmed, non-empty, in input order
    QString remainder;   // what stays in the field
    bool operator==(const Result &) const = default;
};

Result parse(const QString &text, bool finalize);
QStringList mergeUnique(const QStringList &existing, const QStringList &added);

} // namespace TopicPhraseInput

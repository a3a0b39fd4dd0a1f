#pragma once

// The transcription languages a meeting can be given, in the order the menus offer them.

#include <QList>
#include <QString>

namespace MeetingLanguages {

struct Language {
    QString code;  // what the service receives
    QString label; // the English name shown
    bool operator==(const Language &) const = default;
};

const QList<Language> &all();
// The label of `code`, or "English" for a code outside the list.
QString label(const QString &code);
// `code` when the list has it (exact comparison), else "en".
QString supportedOrEnglish(const QString &code);

} // namespace MeetingLanguages

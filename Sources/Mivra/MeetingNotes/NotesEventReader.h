#pragma once

// Splits the notes change feed (a text event stream) into its "patch" events as bytes arrive:
// lines end at a line feed (a carriage return before it is dropped); "event:" names the event,
// "data:" lines are joined without a separator (both trimmed of spaces and tabs); an empty line
// ends the event, which is handed on when it is named "patch" and has data. An event the stream
// leaves open is never handed on.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class NotesEventReader {
public:
    void feed(const QByteArray &bytes, const std::function<void(const QString &data)> &onPatch);

private:
    void line(const QByteArray &line, const std::function<void(const QString &data)> &onPatch);

    QByteArray m_partial;
    QString m_name;
    QString m_data;
};

// A patch event's change-log id ("id", a string or a number written without decimals), when its
// data is a JSON object that has one.
std::optional<QString> notesEventId(const QString &data);

// Whether a change-log id is already covered by the cursor: both read as decimal integers and
// the cursor is not below the id.
bool notesCursorCovers(const std::optional<QString> &cursor, const QString &id);

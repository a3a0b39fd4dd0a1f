#pragma once

// The line reader of the assistant's answer stream (text/event-stream). Bytes go in as they
// arrive; every finished event with data comes out through the sink as (name, data). An event
// ends at a blank line, at a comment line, or when the next "event:" line arrives, so a stream
// without blank lines reads the same as one with them. A line or an event's data longer than
// `maxLineBytes` stops the reader for good (isOverflowed()): a stream that never ends a line
// would otherwise be kept whole.

#include "API/ResponseLimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QString>
#include <functional>

class AnswerEventParser {
public:
    // The views are valid during the call only.
    using Sink = std::function<void(QByteArrayView name, QByteArrayView data)>;

    static constexpr qsizetype maxLineBytes = ResponseLimits::streamLineBytes;
    // How much of one text of an assistant's answer is read: a view shows far less, and reading
    // megabytes of it held the window up. The rest of the text is dropped.
    static constexpr qsizetype maxTextBytes = qsizetype(512) << 10;

    explicit AnswerEventParser(Sink sink) : m_sink(std::move(sink)) {}

    void feed(QByteArrayView bytes);
    // The body ended: a last line without its line end is read, then pending data is flushed.
    void finish();
    bool isOverflowed() const { return m_overflowed; }

    // Reads {"<key>": optional string} from an event's data: false when the data is not a JSON
    // object or holds another type there; an absent or null value gives a null string.
    // Past `maxBytes` (when given) of the string's bytes, the rest is only checked to be part of
    // the string (no bare quote, control byte or broken escape) and left out.
    static bool stringField(QByteArrayView data, QLatin1String key, QString &out,
                            qsizetype maxBytes = -1);
    // The same through the JSON document alone: the reference the fast path must agree with.
    static bool stringFieldViaDocument(QByteArrayView data, QLatin1String key, QString &out);
    // The bytes between a JSON string's quotes read as that string, escapes and UTF-8 included,
    // in one pass (a document takes many times longer over megabytes with escapes); false at
    // anything the document would not read the same way (a bare quote or control byte, a broken
    // escape, invalid UTF-8), for the caller to take the document instead.
    static bool jsonString(QByteArrayView body, QString &out, qsizetype maxBytes = -1);

private:
    void line(QByteArrayView line);
    void flush();
    void setName(QByteArrayView rest);
    void keepData(); // copies borrowed data before the bytes it points into go away
    void clearData();
    void overflow();

    Sink m_sink;
    QByteArray m_partial; // an unfinished line
    QByteArray m_name;    // the last "event:" name; "message" when !m_named
    bool m_named = false;
    QByteArray m_data;         // pending data lines joined with "\n"
    QByteArrayView m_borrowed; // or a single pending line, in the bytes being fed
    bool m_isBorrowed = false;
    bool m_hasData = false;
    bool m_overflowed = false;
};

#pragma once

// A meeting's notes made from what was said: the lines that carry the most of the meeting's
// frequent words become the overview and the key points, lines with a decision or a commitment in
// them become decisions and next steps, lines that open with a question word become questions,
// and the most frequent words become the topics. Plain extraction: nothing is invented.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace LocalService {

struct SpokenLine {
    QString text;
    QString speaker; // the speaker's display name; empty when unknown
    double start = 0;
    double end = 0;
};

// The summary record (title, overview, sections with bullets, questions, topics) as the meeting's
// summary document holds it. Without lines the overview says that nothing was recognised.
QJsonObject summaryOf(const QString &title, const QList<SpokenLine> &lines);

// The meeting list's short form of a summary: one line per section, {"emoji", "title",
// "sentence"}.
QJsonArray summaryLinesOf(const QJsonObject &summary);

} // namespace LocalService

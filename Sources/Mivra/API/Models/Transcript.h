#pragma once

// The finished transcript file of a meeting and the answer to a speaker edit of it. Segments are
// read tolerantly (times as numbers or numeric text under two keys, ids as text or numbers, the
// speaker as a code or an object); only a segment that is not an object fails.

#include "API/Models/ReviewDetailFile.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QString>
#include <QStringView>
#include <iterator>
#include <optional>

struct TranscriptWord {
    QString text;
    double start = 0;
    double end = 0;
    static TranscriptWord fromJson(const QJsonValue &value);
    friend bool operator==(const TranscriptWord &, const TranscriptWord &) = default;
};

// The service's words of one segment, kept small: a long meeting has tens of thousands of them.
// A word found in its segment's text (in order, after the word before it: most are) is a range of
// that text; the rest are kept together in one buffer after it. Reading a word gives back its text
// and times as they were decoded.
class TranscriptWords {
public:
    TranscriptWords() = default;
    TranscriptWords(const QList<TranscriptWord> &words, const QString &text);

    qsizetype size() const { return d ? d->count : 0; }
    bool isEmpty() const { return size() == 0; }
    QStringView textAt(qsizetype i) const
    {
        const Entry &e = d->entry(i);
        return QStringView(d->text).mid(e.from, e.length);
    }
    double startAt(qsizetype i) const { return d->entry(i).start; }
    double endAt(qsizetype i) const { return d->entry(i).end; }
    TranscriptWord at(qsizetype i) const { return {textAt(i).toString(), startAt(i), endAt(i)}; }
    TranscriptWord operator[](qsizetype i) const { return at(i); }
    // How many words are ranges of the segment's text rather than of the buffer after it.
    qsizetype wordsInText() const;

    class const_iterator {
    public:
        using value_type = TranscriptWord;
        using difference_type = qsizetype;
        using iterator_category = std::forward_iterator_tag;
        const_iterator(const TranscriptWords *words, qsizetype i) : m_of(words), m_i(i) {}
        TranscriptWord operator*() const { return m_of->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_i == b.m_i;
        }

    private:
        const TranscriptWords *m_of;
        qsizetype m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const TranscriptWords &a, const TranscriptWords &b);

private:
    struct Entry {
        qint32 from;
        qint32 length;
        double start;
        double end;
    };
    // One allocation: this header, then `count` entries right after it.
    struct Data : QSharedData {
        // The segment's text (shared with it), followed by the words not found in it.
        QString text;
        qint32 textLength = 0; // where the segment's text ends in `text`
        qint32 count = 0;

        static Data *create(qsizetype count);
        static void operator delete(void *data) { ::operator delete(data); }
        const Entry &entry(qsizetype i) const
        {
            Q_ASSERT(i >= 0 && i < count);
            return reinterpret_cast<const Entry *>(this + 1)[i];
        }
        Entry *entries() { return reinterpret_cast<Entry *>(this + 1); }
    };
    static_assert(sizeof(Data) % alignof(Entry) == 0);
    // Shared by every copy (the segment's, its slice's): never changed once built.
    QExplicitlySharedDataPointer<const Data> d;
};

struct RawTranscriptSegment {
    std::optional<QString> id;
    std::optional<double> start; // seconds
    std::optional<double> end;
    QString text;
    std::optional<TranscriptWords> words;

    // Who speaks: a code and a name, each when the service sent it. A transcript has a handful
    // of speakers over thousands of segments: the segments of a file share one record per pair.
    const std::optional<QString> &speakerCode() const { return m_speaker ? m_speaker->code : none; }
    const std::optional<QString> &speakerName() const { return m_speaker ? m_speaker->name : none; }
    void setSpeaker(std::optional<QString> code, std::optional<QString> name);
    // Takes the record of a segment with the same speaker.
    void shareSpeaker(const RawTranscriptSegment &same) { m_speaker = same.m_speaker; }

    static RawTranscriptSegment fromJson(const QJsonValue &value);

private:
    struct Speaker : QSharedData {
        std::optional<QString> code;
        std::optional<QString> name;
    };
    static inline const std::optional<QString> none;
    QExplicitlySharedDataPointer<const Speaker> m_speaker;
};

struct TranscriptFilePayload {
    QList<RawTranscriptSegment> segments;
    static TranscriptFilePayload fromJson(const QJsonValue &value);
    // The same record read from the file's text one segment at a time, so a long meeting's file
    // never becomes one document: empty when the text is not a file this reads the same way as
    // fromJson (bad JSON, a segment that is not an object ...), which then has to say why.
    // A segment whose id the overlay's block layout lists in the same place takes the layout's
    // text of it, so a long meeting keeps each of its thousands of ids once.
    static std::optional<TranscriptFilePayload>
    fromText(QByteArrayView text, const QList<ReviewTranscriptBlock> &layout = {});
};

struct TranscriptEditResult {
    std::optional<ReviewFileMetadata> metadata;
    static TranscriptEditResult fromJson(const QJsonValue &value);
};

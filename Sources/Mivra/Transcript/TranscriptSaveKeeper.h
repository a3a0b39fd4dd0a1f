#pragma once

// Transcript edits whose view went away before the service took them. The program keeps one
// keeper for its whole life; a closing meeting page hands it its transcript document, and the
// keeper lets the document send what is still waiting, in order, for a bounded time. Edits that
// could not be saved (refused, out of time, or the account changed) are kept as operations only
// (the transcript itself is let go): the next time the same account shows the same meeting's
// transcript, its document takes them back, shown as refused with Retry and Discard.

#include "API/TranscriptApi.h"
#include "Models/SaveKeeperBase.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class TranscriptDocument;

class TranscriptSaveKeeper : public SaveKeeperBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window hands each meeting page the program's one.")
public:
    using SegmentOp = TranscriptApi::SegmentOp;

    explicit TranscriptSaveKeeper(QObject *parent = nullptr);

    void setLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    // Who is signed in: kept edits go back only to the account that made them, and a document
    // stops sending once another account took over. None: one account throughout.
    void setUserSource(std::function<QString()> source) { m_user = std::move(source); }

    // Takes over what the document has not saved yet. A document still sending becomes the
    // keeper's child and goes on sending; edits that wait for the user (a refused save) are kept
    // at once and the document stays its owner's. A document with nothing unsaved is left alone.
    void keep(TranscriptDocument *document);

    // Edits a closed view of the document's meeting could not save (same account, workspace and
    // meeting), oldest first, with the reason when the service gave one; they are the caller's
    // now. Nothing while that view's saves are still running: `settled` tells when they end.
    struct Unsaved {
        QList<QList<SegmentOp>> edits;
        QString errorText;
    };
    std::optional<Unsaved> reclaim(const TranscriptDocument &document);

    // A document of an open view: at quit what it has not saved outlives the program with the
    // kept edits. Documents that name this keeper (`TranscriptDocument::setKeeper`) are watched;
    // they stay their owner's.
    void watch(TranscriptDocument *document);
    // Some document, open or kept, is sending edits.
    bool savesUnderWay() const;

    // Unsaved edits as they outlive the program: whose meeting, the edits oldest first and the
    // reason the last was refused. `unsavedEdits()` lists every document's (open, kept or
    // restored); `restore` puts them back as kept, for the meeting's next showing.
    struct Stored {
        Key key;
        QList<QList<SegmentOp>> edits;
        QString errorText;
    };
    QList<Stored> unsavedEdits() const;
    void restore(const Stored &stored);
    // The meetings with kept edits and no document sending them.
    QList<Key> keptKeys() const;
    // Sends the kept edits of `key` now, from a document of their own the keeper holds (the
    // account must be the one signed in). False when there are none.
    bool resend(const Key &key, APIClient *api);

    // Documents still sending plus meetings whose edits wait to be taken back: `count()`.
    // Meetings whose edits wait to be taken back.
    int keptCount() const;

Q_SIGNALS:
    // The saves of a closed view of this meeting ended: all saved, or kept for its next showing.
    void settled(const QString &teamId, const QString &reviewUriId);
    // What `unsavedEdits()` lists may have changed: an edit of a document was made, saved or
    // refused, or an entry came or went.
    void unsavedChanged();

protected:
    void timeUp(QObject *held) override;

private:
    // What a closed view left unsaved, once its document is let go.
    struct Kept : Entry {
        QList<QList<SegmentOp>> edits;
        QString errorText;
    };
    Kept &keptAt(qsizetype index) const { return static_cast<Kept &>(entryAt(index)); }
    QString currentUser() const { return m_user ? m_user() : QString(); }
    void step(TranscriptDocument *document);
    // The document is let go; its unsaved edits, if any, stay in the entry.
    void settle(qsizetype index);

    std::function<QString()> m_user;
    QList<QPointer<TranscriptDocument>> m_watched;
};

#pragma once

// The insights sidebar's state over the meeting's detail: the speakers with the one expanded card
// (the first speaker is expanded once, as soon as speakers are known, and the user's choice is
// never overridden afterwards), the summary's questions and topics with their time links, topics
// marked when a tracker with the same name has hits in this meeting, and which of the three
// sections are open (stored preferences shared by every meeting page, followed when another page
// changes them). A time link that reads as seconds asks the page to seek there.
//
// The speaker cards are made once per list of speakers (apart from the window for a long one) and
// shown a stretch at a time, as the questions and topics are; expanding a card changes only the
// cards' marks.

#include "InsightsRowTypes.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "Models/RowList.h"
#include "Preferences/UserDefaults.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class InsightsSidebarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingDetailModel *detail READ detail WRITE setDetail NOTIFY detailChanged)
    // The recording's length in seconds; 0 while unknown (time stamps are then read as given).
    Q_PROPERTY(
        double durationHint READ durationHint WRITE setDurationHint NOTIFY durationHintChanged)
    Q_PROPERTY(bool speakersOpen READ speakersOpen WRITE setSpeakersOpen NOTIFY sectionsChanged)
    Q_PROPERTY(bool questionsOpen READ questionsOpen WRITE setQuestionsOpen NOTIFY sectionsChanged)
    Q_PROPERTY(bool topicsOpen READ topicsOpen WRITE setTopicsOpen NOTIFY sectionsChanged)
    Q_PROPERTY(QString expandedSpeaker READ expandedSpeaker NOTIFY expandedSpeakerChanged)
    Q_PROPERTY(TypedListModel *speakers READ speakers CONSTANT)
    Q_PROPERTY(TypedListModel *questions READ questions CONSTANT)
    Q_PROPERTY(TypedListModel *topics READ topics CONSTANT)
public:
    explicit InsightsSidebarModel(QObject *parent = nullptr);

    MeetingDetailModel *detail() const { return m_detail; }
    void setDetail(MeetingDetailModel *detail);
    double durationHint() const { return m_durationHint; }
    void setDurationHint(double seconds);
    // Where the open sections are stored (the program's defaults unless set).
    void setDefaults(UserDefaults *defaults);

    bool speakersOpen() const;
    void setSpeakersOpen(bool open);
    bool questionsOpen() const;
    void setQuestionsOpen(bool open);
    bool topicsOpen() const;
    void setTopicsOpen(bool open);
    QString expandedSpeaker() const { return m_expandedSpeaker; }

    RowList<SpeakerCardRow> *speakers() const { return m_speakers; }
    RowList<QuestionRow> *questions() const { return m_questions; }
    RowList<TopicRow> *topics() const { return m_topics; }

    // A card was clicked: it expands (collapsing the one before) or, expanded, collapses.
    Q_INVOKABLE void toggleSpeaker(const QString &code);
    // A section's header was clicked.
    Q_INVOKABLE void toggleSection(const QString &section);
    // A rail button: its section opens (the others keep theirs).
    Q_INVOKABLE void openSection(const QString &section);
    // A time link was clicked: seeks when its text reads as a time.
    Q_INVOKABLE void seek(const QString &timeText);

Q_SIGNALS:
    void detailChanged();
    void durationHintChanged();
    void sectionsChanged();
    void expandedSpeakerChanged();
    void seekRequested(double seconds);

private:
    UserDefaults &defaults() const;
    bool stored(const QString &key) const;
    void store(const QString &key, bool open);
    std::optional<double> hint() const;
    void expandFirstSpeakerIfNeeded();
    void setExpandedSpeaker(const QString &code);
    void rebuildSpeakers();
    QCoro::Task<void> makeCards();
    static QList<SpeakerCardRow> cardsOf(const QList<SpeakerStat> &speakers);
    void rebuildQuestions();
    void rebuildTopics();

    QPointer<MeetingDetailModel> m_detail;
    QPointer<UserDefaults> m_defaults;
    QMetaObject::Connection m_defaultsConnection;
    QList<QMetaObject::Connection> m_detailConnections;
    double m_durationHint = 0;
    QString m_expandedSpeaker;
    bool m_initializedFirstSpeaker = false;
    // Every card of the speakers, none expanded; the newest making of them applies.
    QList<SpeakerCardRow> m_cards;
    quint64 m_cardsMade = 0;
    RowList<SpeakerCardRow> *m_speakers;
    RowList<QuestionRow> *m_questions;
    RowList<TopicRow> *m_topics;
};

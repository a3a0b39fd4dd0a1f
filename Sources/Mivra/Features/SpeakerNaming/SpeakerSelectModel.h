#pragma once

// The speaker picker of one transcript block: opened on a block, it offers the service's pending
// suggestions for the block's speaker, the speakers already named in the transcript, the typed
// name as a new speaker, the workspace's members and the contacts a search finds while the user
// types (150 ms after the last keystroke; only the newest search lands). A choice renames this
// block or every block of the speaker, links the speaker to a member or a contact, or accepts a
// suggestion; one runs at a time, and the picker closes when it is over (and when editing ends).
// Dismissing a suggestion leaves the picker open.

#include "Features/SpeakerNaming/SpeakerNamingRules.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "Models/RowList.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A speaker already named in the transcript; `current` is the block's own.
class SpeakerPickRow {
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(bool current MEMBER current)
public:
    QString code;
    QString name;
    QString email;
    bool current = false;

    QString key() const { return code; }
    bool operator==(const SpeakerPickRow &) const = default;
};

// A workspace member or a contact the speaker may be linked to.
class PersonPickRow {
    Q_GADGET
    Q_PROPERTY(QString personId MEMBER personId)
    Q_PROPERTY(QString personName MEMBER personName)
    Q_PROPERTY(QString personEmail MEMBER personEmail)
    Q_PROPERTY(bool hasEmail MEMBER hasEmail)
    // A contact that is a member's.
    Q_PROPERTY(bool isMember MEMBER isMember)
public:
    QString personId;
    QString personName;
    QString personEmail;
    bool hasEmail = false;
    bool isMember = false;

    QString key() const { return personId; }
    bool operator==(const PersonPickRow &) const = default;
};

class SpeakerSelectModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingDetailModel *detail READ detail WRITE setDetail NOTIFY detailChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    // The block it was opened on, as it was then.
    Q_PROPERTY(QString blockId READ blockId NOTIFY openChanged)
    Q_PROPERTY(QString speakerCode READ speakerCode NOTIFY openChanged)
    Q_PROPERTY(QString speakerName READ speakerName NOTIFY openChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool searchingContacts READ searchingContacts NOTIFY contactsChanged)
    // [{id, title, evidence, candidates: [{id, name, email, kind}]}]; a suggestion without
    // candidates offers itself as one, of kind "SUGGESTED".
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY listsChanged)
    Q_PROPERTY(TypedListModel *speakers READ speakers CONSTANT)
    Q_PROPERTY(bool noMatchingSpeakers READ noMatchingSpeakers NOTIFY listsChanged)
    Q_PROPERTY(bool offersCustomName READ offersCustomName NOTIFY listsChanged)
    Q_PROPERTY(QString customLabel READ customLabel NOTIFY listsChanged)
    Q_PROPERTY(TypedListModel *members READ members CONSTANT)
    Q_PROPERTY(bool showsContacts READ showsContacts NOTIFY listsChanged)
    // The contacts the newest search found.
    Q_PROPERTY(TypedListModel *contacts READ contacts CONSTANT)
    Q_PROPERTY(bool noMatchingContacts READ noMatchingContacts NOTIFY contactsChanged)
public:
    explicit SpeakerSelectModel(QObject *parent = nullptr);
    ~SpeakerSelectModel() override;

    MeetingDetailModel *detail() const { return m_detail; }
    void setDetail(MeetingDetailModel *detail);
    bool isOpen() const { return m_open; }
    QString blockId() const { return m_group.id; }
    QString speakerCode() const { return m_group.speakerCode; }
    QString speakerName() const { return m_group.speakerName; }
    QString input() const { return m_input; }
    void setInput(const QString &input);
    bool busy() const { return m_busy; }
    bool searchingContacts() const { return m_searching; }
    QVariantList suggestions() const { return m_suggestionRows; }
    RowList<SpeakerPickRow> *speakers() const { return m_speakerRows; }
    bool noMatchingSpeakers() const;
    bool offersCustomName() const;
    QString customLabel() const;
    RowList<PersonPickRow> *members() const { return m_memberRows; }
    bool showsContacts() const { return !m_input.trimmed().isEmpty(); }
    RowList<PersonPickRow> *contacts() const { return m_contactRows; }
    bool noMatchingContacts() const;

    // Opens on the block with that id (else the first block of that speaker code); the input
    // starts with the block's speaker name. False when there is no such block.
    Q_INVOKABLE bool openFor(const QString &blockOrSpeaker);
    Q_INVOKABLE void close();

    // Blank names do nothing. `code` empty: none given.
    Q_INVOKABLE void renameSection(const QString &name, const QString &code = {});
    Q_INVOKABLE void renameAll(const QString &name, const QString &code = {});
    Q_INVOKABLE void assignMember(const QString &userId);
    Q_INVOKABLE void assignContact(const QString &contactId);
    Q_INVOKABLE void approveSuggestion(const QString &suggestionId, const QString &candidateId);
    Q_INVOKABLE void dismissSuggestion(const QString &suggestionId);

    void setSearchDelay(int ms) { m_searchTimer.setInterval(ms); }

Q_SIGNALS:
    void detailChanged();
    void openChanged();
    void inputChanged();
    void busyChanged();
    void listsChanged();
    void contactsChanged();

private:
    struct Group {
        QString id;
        QString speakerCode;
        QString speakerName;
        QStringList segmentIds;
    };
    // One of the operations that close the picker when over.
    enum class Kind { Rename, Link, Approve };
    struct Operation {
        Kind kind = Kind::Rename;
        QStringList segmentIds;
        std::optional<QString> code;
        QString name;
        std::optional<QString> userId;
        std::optional<QString> contactId;
        std::optional<QString> email;
        std::optional<SpeakerSuggestion> suggestion;
        std::optional<SpeakerSuggestionCandidate> candidate;
    };
    // Renames those segments' speaker to the trimmed name (nothing for a blank one).
    void rename(const QStringList &segmentIds, const QString &name, const QString &code);
    QCoro::Task<void> run(Operation operation);
    QCoro::Task<void> search(quint64 generation, QString query);
    void scheduleContactSearch();
    void rebuild();
    void setBusy(bool busy);
    void setSearching(bool searching);

    QPointer<MeetingDetailModel> m_detail;
    QList<QMetaObject::Connection> m_connections;
    bool m_open = false;
    Group m_group;
    QString m_input;
    bool m_busy = false;
    bool m_searching = false;
    QList<TeamContact> m_contacts;
    QTimer m_searchTimer;
    quint64 m_searchGeneration = 0;
    QVariantList m_suggestionRows;
    RowList<SpeakerPickRow> *m_speakerRows;
    QList<SpeakerNaming::PredefinedSpeaker> m_predefined;
    RowList<PersonPickRow> *m_memberRows;
    RowList<PersonPickRow> *m_contactRows;
};

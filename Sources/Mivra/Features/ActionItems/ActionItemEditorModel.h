#pragma once

// The action item editor: a new item, or an existing one with its requester and evidence. It
// loads the workspace's members and meetings, searches contacts as the user types (150 ms after
// the last change of a non-blank query; a newer query or a blank one drops the search in flight,
// so only the newest answer shows and no spinner is left running), and saves.
//
// A save of an existing item sends what the user cleared (description, assignee, meeting) as an
// explicit null, so the service clears it; only what was never set stays out of the body. A
// member is sent as the contact with the member's user id, or with the member's e-mail; a member
// without an e-mail matches by user id only. A save runs once at a time and finishes even when
// the editor closes; a closed editor whose save runs or failed is kept (by the board, then by the
// program's save keeper) so what the user did comes back with Retry. After a save the item is read
// back, so whatever opens it next shows what was saved (what was sent, when that read fails: the
// save stands and the board shows it until its reload).

#include "ActionItemChoices.h"
#include "ActionItemEvidenceModel.h"
#include "ActionItemsRules.h"
#include "Models/PendingSave.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class ActionItemEditorModel : public PendingSave {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The editor is opened by the action items page model.")
    Q_PROPERTY(bool creating READ creating CONSTANT)
    Q_PROPERTY(QString itemId READ itemId NOTIFY itemChanged)
    // The existing item's requester ("Requested by").
    Q_PROPERTY(QString ownerName READ ownerName NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
    Q_PROPERTY(
        QString descriptionText READ descriptionText WRITE setDescriptionText NOTIFY fieldsChanged)
    // The linked meeting's id (empty: none) and title ("No linked meeting").
    Q_PROPERTY(QString reviewId READ reviewId NOTIFY fieldsChanged)
    Q_PROPERTY(QString meetingTitle READ meetingTitle NOTIFY fieldsChanged)
    Q_PROPERTY(ActionItemChoices *meetings READ meetings CONSTANT)
    Q_PROPERTY(
        AssigneeMode assigneeMode READ assigneeMode WRITE setAssigneeMode NOTIFY fieldsChanged)
    Q_PROPERTY(ActionItemChoices *members READ members CONSTANT)
    Q_PROPERTY(QString selectedContactName READ selectedContactName NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasSelectedContact READ hasSelectedContact NOTIFY fieldsChanged)
    Q_PROPERTY(
        QString contactQuery READ contactQuery WRITE setContactQuery NOTIFY contactSearchChanged)
    Q_PROPERTY(ActionItemChoices *contactResults READ contactResults CONSTANT)
    Q_PROPERTY(bool searching READ searching NOTIFY contactSearchChanged)
    // "No contacts found." applies: a non-blank query, no results, nothing chosen, no search.
    Q_PROPERTY(bool noContactsFound READ noContactsFound NOTIFY contactSearchChanged)
    Q_PROPERTY(QString labelText READ labelText WRITE setLabelText NOTIFY fieldsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    // The evidence of an existing item; null while creating.
    Q_PROPERTY(ActionItemEvidenceModel *evidence READ evidence CONSTANT)
public:
    enum class AssigneeMode { Unassigned, Member, Contact, Label };
    Q_ENUM(AssigneeMode)

    // `item`: the item to edit; none to create one, with `presetMeeting` chosen (empty: none).
    ActionItemEditorModel(APIClient *api, AuthManager *auth, Navigator *navigator,
                          std::optional<ActionItem> item, const QString &presetMeeting,
                          QObject *parent = nullptr);

    bool creating() const { return !m_item; }
    QString itemId() const { return m_item ? m_item->id : QString(); }
    const std::optional<ActionItem> &item() const { return m_item; }
    QString ownerName() const { return m_item ? m_item->ownerName() : QString(); }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString descriptionText() const { return m_description; }
    void setDescriptionText(const QString &text);
    QString reviewId() const { return m_reviewId.value_or(QString()); }
    QString meetingTitle() const;
    ActionItemChoices *meetings() const { return m_meetings; }
    AssigneeMode assigneeMode() const { return m_mode; }
    void setAssigneeMode(AssigneeMode mode);
    ActionItemChoices *members() const { return m_members; }
    QString selectedContactName() const { return m_contact ? m_contact->name : QString(); }
    bool hasSelectedContact() const { return m_contact.has_value(); }
    QString contactQuery() const { return m_query; }
    // Starts, replaces or stops the contact search.
    void setContactQuery(const QString &query);
    ActionItemChoices *contactResults() const { return m_results; }
    bool searching() const { return m_searching; }
    bool noContactsFound() const;
    QString labelText() const { return m_label; }
    void setLabelText(const QString &text);
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    QString error() const { return m_error; }
    // The item as the service has it after the last save (none before one); as the save sent it
    // when it could not be read back.
    const std::optional<ActionItem> &savedItem() const { return m_savedItem; }

    bool isSaving() const override { return m_saving; }
    bool saveFailed() const override { return m_saveFailed; }
    QString saveTitle() const override;
    QString saveError() const override { return m_error; }
    void retrySave() override { save(); }
    bool canSave() const;
    ActionItemEvidenceModel *evidence() const { return m_evidence; }
    const std::optional<ActionItemsRules::SelectedContact> &selectedContact() const
    {
        return m_contact;
    }

    // The meeting with this id (empty: none).
    Q_INVOKABLE void selectMeeting(const QString &id);
    Q_INVOKABLE void selectMember(const QString &id);
    // A found contact: chosen, the results and the query emptied.
    Q_INVOKABLE void pickContact(const QString &id);
    Q_INVOKABLE void clearContact();
    // Save: starts the request and returns (nothing while one runs or with no workspace).
    Q_INVOKABLE void save();
    QCoro::Task<void> saveNow();
    QCoro::Task<void> loadContext();
    // The item given is the board's cut copy (its text cut, its description left out):
    // `loadContext` reads it whole before the fields fill, and Save waits for it (and stays off
    // when that read fails).
    void readItemWhole() { m_whole = false; }
    // The same item as changed elsewhere (after a split or a refresh): the typed values stay.
    void setItem(const ActionItem &item);
    // Its card has gone (a kept save may still run): searches and loads on their way change no
    // list any more.
    void close();

Q_SIGNALS:
    void itemChanged();
    void fieldsChanged();
    void contactSearchChanged();
    void stateChanged();
    // The save succeeded (once per save).
    void saved();
    // The evidence moved into a new item (both as read after the split), or the source was read
    // again after the service refused a split; `splitReported`: the split happened but the items
    // could not be read back.
    void splitApplied(const ActionItem &source, const ActionItem &created);
    void sourceRefreshed(const ActionItem &source);
    void splitReported();

private:
    QCoro::Task<void> searchContacts(quint64 generation, QString query);
    QString teamId() const;
    // The title of an offered meeting; none when it is not offered.
    std::optional<QString> meetingTitleOf(const QString &id) const;
    void setError(const QString &error);
    void updateMeetingChoices();
    void fillFields(const ActionItem &item);

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    std::optional<ActionItem> m_item;
    // False while the item held is a cut copy.
    bool m_whole = true;
    QString m_title;
    QString m_description;
    std::optional<QString> m_reviewId;
    AssigneeMode m_mode = AssigneeMode::Unassigned;
    std::optional<TeamMemberUser> m_member;
    std::optional<ActionItemsRules::SelectedContact> m_contact;
    QString m_label;
    QString m_query;
    bool m_searching = false;
    quint64 m_searchGeneration = 0;
    bool m_closed = false;
    QTimer m_searchDelay;
    QList<TeamMemberUser> m_memberList;
    QList<ActionItemsRules::MeetingChoice> m_meetingList;
    QList<TeamContact> m_found;
    ActionItemChoices *m_meetings = nullptr;
    ActionItemChoices *m_members = nullptr;
    ActionItemChoices *m_results = nullptr;
    ActionItemEvidenceModel *m_evidence = nullptr;
    bool m_loading = false;
    bool m_saving = false;
    bool m_saveFailed = false;
    std::optional<ActionItem> m_savedItem;
    QString m_error;
};

#pragma once

// The people the service recognises across the workspace's meetings: the list with its search,
// adding one by hand and renaming one in place (one row at a time). The list is only replaced
// whole by a load; an add or rename reloads it. One add or rename at a time: presses while one
// runs are ignored. A failed reload keeps the list and shows the failure; an answer for a
// workspace no longer active is dropped, and so is the outcome (emptied form, failure) of a change
// made in a workspace left meanwhile; a cancelled request stays silent.

#include "Models/RowList.h"
#include "Models/ScreenModel.h"
#include "SettingsRowTypes.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

class TeamContactsModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The contacts the search keeps, in list order.
    Q_PROPERTY(TypedListModel *visible READ visible CONSTANT)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY listChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY listChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY listChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // A read of this workspace's list has arrived: before that an empty list means nothing.
    Q_PROPERTY(bool listRead READ listRead NOTIFY stateChanged)
    Q_PROPERTY(bool actionBusy READ actionBusy NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    // The row in rename mode (empty: none) and its text.
    Q_PROPERTY(QString editingId READ editingId NOTIFY editChanged)
    Q_PROPERTY(QString editedName READ editedName WRITE setEditedName NOTIFY editChanged)
    Q_PROPERTY(bool canSaveRename READ canSaveRename NOTIFY editChanged)
public:
    // The most contacts the tab lists at once (a search finds any of them): a service listing
    // thousands holds no more than these. A contact listed twice shows once.
    static constexpr qsizetype mostRows = 300;
    // The rows made at once, and again each time the view nears the end of them; a new search
    // or workspace starts again with the first stretch.
    static constexpr int shownStretch = 20;
    explicit TeamContactsModel(QObject *parent = nullptr);
    ~TeamContactsModel() override;

    RowList<ContactRowData> *visible() const { return m_visible; }
    int totalCount() const { return int(m_contacts.size()); }
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString emptyTitle() const;
    QString emptyHint() const;
    bool loading() const { return m_loading; }
    bool listRead() const { return m_listRead; }
    bool actionBusy() const { return m_busy; }
    QString error() const { return m_error; }
    QString editingId() const { return m_editingId; }
    QString editedName() const { return m_editedName; }
    void setEditedName(const QString &name);
    bool canSaveRename() const;

    // The add form's button: trims both texts (a blank e-mail counts as none); true when the
    // contact was created and the form may empty.
    Q_INVOKABLE void addContact(const QString &name, const QString &email);
    Q_INVOKABLE void startRename(const QString &contactId);
    Q_INVOKABLE void cancelRename();
    Q_INVOKABLE void commitRename();
    QCoro::Task<void> load();
    // True when the change was made and the workspace it was made in is still shown.
    QCoro::Task<bool> create(QString name, std::optional<QString> email);
    QCoro::Task<bool> rename(QString contactId, QString name);

Q_SIGNALS:
    void listChanged();
    void stateChanged();
    void editChanged();
    // The add form's request succeeded for the texts it was given, as typed: the fields that
    // still hold them empty, and the form closes once both are empty. What was typed since stays.
    void contactAdded(const QString &name, const QString &email);

protected:
    void reload() override { load(); }
    void clearData() override;

private:
    QCoro::Task<void> fetch(QString teamId);
    void rebuild();
    void fail(const std::exception_ptr &failure);
    // Ends a change after its request: reloads the list or shows the failure, in the workspace
    // the change was made in only. True when it went through there.
    QCoro::Task<bool> finishChange(QString teamId, std::exception_ptr failure);

    QList<TeamContact> m_contacts;
    RowList<ContactRowData> *m_visible;
    QString m_query;
    bool m_loading = true;
    bool m_listRead = false;
    bool m_busy = false;
    QString m_error;
    QString m_editingId;
    QString m_editedName;
    quint64 m_generation = 0;
};

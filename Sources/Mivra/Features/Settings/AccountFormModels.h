#pragma once

// The account page's two small forms: the user's names ("User details") and the password reset
// ("Security"). A save pressed while another runs is sent once that one ends (the newest press
// wins, so the service never takes an older name after a newer one), also when the tab closes
// meanwhile: the program's keeper holds the writes, and names it could not save come back to
// the fields, with why, at the same account's next showing. A showing while an earlier one's
// save still runs joins it: "Saving" shows, the names it sends are in the fields, and a press
// waits behind it. Names still waiting when the account signs out or switches are not sent (never
// under another session): that account's next showing says so. Another account signed in while
// the tab shows starts both forms over: its own names, nothing of the last one's "Saved", error or
// "Email sent", and the last account's save goes on without the form, as if the tab had closed. A
// reset pressed while one runs is ignored. A cancelled request stays silent; a failure keeps what
// was typed and shows its text.

#include "Models/QueuedWrite.h"
#include "Models/SaveKeeperWatch.h"
#include "Models/ScreenModel.h"
#include "SettingsClock.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>
#include <optional>

class UserDetailsModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY formChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY stateChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY stateChanged)
    // "Signed in as <e-mail>".
    Q_PROPERTY(QString signedInAs READ signedInAs NOTIFY userChanged)
    // The signed-in user as the account holds it (not as typed): name, e-mail, picture and
    // initials ("?" when nobody is signed in).
    Q_PROPERTY(QString displayName READ displayName NOTIFY userChanged)
    Q_PROPERTY(QString email READ email NOTIFY userChanged)
    Q_PROPERTY(QString pictureUrl READ pictureUrl NOTIFY userChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY userChanged)
    Q_PROPERTY(SaveKeeper *saveKeeper READ saveKeeper WRITE setSaveKeeper NOTIFY saveKeeperChanged)
public:
    explicit UserDetailsModel(QObject *parent = nullptr);
    ~UserDetailsModel() override;

    QString firstName() const { return m_firstName; }
    void setFirstName(const QString &name);
    QString lastName() const { return m_lastName; }
    void setLastName(const QString &name);
    bool saving() const { return m_saving; }
    bool saved() const { return m_savedAt.isValid(); }
    QString saveError() const { return m_error; }
    QString signedInAs() const;
    QString displayName() const;
    QString email() const;
    QString pictureUrl() const;
    QString initials() const;

    // Sends the names as they are now (a blank one is left out); while a save runs they are sent
    // after it, and "Saved" waits for the last.
    Q_INVOKABLE void save() { saveProfile(); }
    QCoro::Task<void> saveProfile();
    Q_INVOKABLE void signOut();
    void setClock(SettingsClock *clock) { m_clock = clock; }
    SaveKeeper *saveKeeper() const { return m_keeper.keeper(); }
    void setSaveKeeper(SaveKeeper *keeper);

Q_SIGNALS:
    void formChanged();
    void stateChanged();
    void userChanged();
    void saveKeeperChanged();

protected:
    // The names as the signed-in user has them, once per showing: what was typed stays through
    // a workspace switch or a session re-read while the tab shows, not through another user.
    void reload() override;
    void deactivated() override { m_namesLoaded = false; }
    void forgetUser() override;

private:
    struct Names {
        QString first, last;
    };
    using NamesWrite = QueuedWrite<Names>;
    SaveKeeper::Key keeperKey() const;
    // Names this account could not save after an earlier showing closed: back in the fields.
    void reclaimKept();
    // The save an earlier showing left running: this showing waits behind it and tells its end.
    void joinRunning();
    void joinedEnded(NamesWrite *write);

    QString m_firstName, m_lastName, m_error;
    bool m_saving = false;
    // The save under way, with the newest press made meanwhile (sent when it ends).
    QPointer<NamesWrite> m_write;
    SaveKeeperWatch m_keeper{this,
                             [this](const SaveKeeper::Key &key) { return key == keeperKey(); },
                             [this] { reclaimKept(); }};
    bool m_namesLoaded = false;
    // The session work of the account whose names were loaded: cancelled once it signs out or
    // switches.
    Cancellation m_shownSession;
    QDateTime m_savedAt;
    SettingsClock *m_clock = nullptr;
    QMetaObject::Connection m_userWatch;
};

class SecurityModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString resetLine READ resetLine NOTIFY stateChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY stateChanged)
    Q_PROPERTY(bool sent READ sent NOTIFY stateChanged)
    Q_PROPERTY(QString sendError READ sendError NOTIFY stateChanged)
public:
    explicit SecurityModel(QObject *parent = nullptr);

    QString resetLine() const;
    bool sending() const { return m_sending; }
    bool sent() const { return m_sentAt.isValid(); }
    QString sendError() const { return m_error; }

    Q_INVOKABLE void sendReset() { sendResetLink(); }
    QCoro::Task<void> sendResetLink();

Q_SIGNALS:
    void stateChanged();

protected:
    void reload() override { emit stateChanged(); }
    void forgetUser() override;

private:
    QMetaObject::Connection m_userWatch; // the reset line names the user's e-mail as read now
    bool m_sending = false;
    QDateTime m_sentAt;
    QString m_error;
    // Counts the users signed in since the form was made: a link asked for an earlier one says
    // nothing in this one's form.
    quint64 m_user = 0;
};

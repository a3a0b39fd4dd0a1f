#include "AccountFormModels.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "Look/Colors.h"
#include "MivraModelText/ModelText.h"
#include "SettingsRules.h"

UserDetailsModel::UserDetailsModel(QObject *parent) : ScreenModel(parent)
{
    connect(this, &ScreenModel::dependenciesChanged, this, &UserDetailsModel::formChanged);
    connect(this, &ScreenModel::dependenciesChanged, this, [this] {
        disconnect(m_userWatch);
        if (auth())
            m_userWatch =
                connect(auth(), &AuthManager::userChanged, this, &UserDetailsModel::userChanged);
        emit userChanged();
    });
}

void UserDetailsModel::setFirstName(const QString &name)
{
    if (name == m_firstName)
        return;
    m_firstName = name;
    emit formChanged();
}

void UserDetailsModel::setLastName(const QString &name)
{
    if (name == m_lastName)
        return;
    m_lastName = name;
    emit formChanged();
}

QString UserDetailsModel::signedInAs() const
{
    const auto &user = auth() ? auth()->user() : std::nullopt;
    return QStringLiteral("Signed in as ") + (user ? user->email : QString());
}

QString UserDetailsModel::displayName() const
{
    const auto &user = auth() ? auth()->user() : std::nullopt;
    return user ? user->displayName() : QString();
}

QString UserDetailsModel::email() const
{
    const auto &user = auth() ? auth()->user() : std::nullopt;
    return user ? user->email : QString();
}

QString UserDetailsModel::pictureUrl() const
{
    const auto &user = auth() ? auth()->user() : std::nullopt;
    return user ? user->pictureUrl.value_or(QString()) : QString();
}

QString UserDetailsModel::initials() const
{
    const auto &user = auth() ? auth()->user() : std::nullopt;
    if (!user)
        return QStringLiteral("?");
    return Look::initialsFor(user->firstName.value_or(QString()),
                             user->lastName.value_or(QString()), user->email);
}

UserDetailsModel::~UserDetailsModel()
{
    // The save under way, and the names pressed meanwhile, go on without the tab.
    if (m_write)
        m_write->outlive(this);
}

void UserDetailsModel::setSaveKeeper(SaveKeeper *keeper)
{
    if (!m_keeper.setKeeper(keeper))
        return;
    emit saveKeeperChanged();
    reclaimKept();
    joinRunning();
}

SaveKeeper::Key UserDetailsModel::keeperKey() const
{
    const auto &user = auth() ? auth()->user() : std::nullopt;
    return {user ? user->id : QString(), QString(), QStringLiteral("profile"), QString()};
}

void UserDetailsModel::reclaimKept()
{
    const SaveKeeper::Key key = keeperKey();
    if (!m_keeper.keeper() || key.userId.isEmpty() || !isActive() || m_saving || !m_namesLoaded)
        return;
    // The account is signing out or switching: what it kept waits for its next showing.
    if (m_shownSession && m_shownSession->isCancelled())
        return;
    // Names typed in this showing are never replaced by older ones.
    const auto &user = auth()->user();
    if (m_firstName != user->firstName.value_or(QString()) ||
        m_lastName != user->lastName.value_or(QString()))
        return;
    // The newest unsaved names are the ones to show; older ones are gone with them.
    std::optional<Names> names;
    QString error;
    for (PendingSave *save : m_keeper.keeper()->reclaim(key)) {
        if (auto *write = dynamic_cast<NamesWrite *>(save); write && write->last()) {
            names = write->last();
            error = write->saveError();
        }
        save->deleteLater();
    }
    if (!names)
        return;
    m_firstName = names->first;
    m_lastName = names->last;
    m_error = error;
    emit formChanged();
    emit stateChanged();
}

void UserDetailsModel::reload()
{
    if (m_namesLoaded || !auth())
        return;
    m_namesLoaded = true;
    m_shownSession = auth()->sessionWork();
    const auto &user = auth() ? auth()->user() : std::nullopt;
    m_firstName = user ? user->firstName.value_or(QString()) : QString();
    m_lastName = user ? user->lastName.value_or(QString()) : QString();
    emit formChanged();
    reclaimKept();
    joinRunning();
}

void UserDetailsModel::forgetUser()
{
    // The last account's save goes on without this form, as it would once the tab closed: names
    // it could not send wait for that account's next showing, never in another's fields.
    if (m_write)
        m_write->outlive(this);
    m_write = nullptr;
    m_saving = false;
    m_namesLoaded = false;
    m_firstName.clear();
    m_lastName.clear();
    m_error.clear();
    m_savedAt = {};
    emit formChanged();
    emit stateChanged();
}

void UserDetailsModel::joinRunning()
{
    if (m_write || !isActive() || !m_namesLoaded)
        return;
    NamesWrite *write = m_keeper.join<Names>(
        keeperKey(), [self = QPointer<UserDetailsModel>(this)](NamesWrite *ended) {
            if (self)
                self->joinedEnded(ended);
        });
    if (!write)
        return;
    m_write = write;
    m_saving = true;
    // What the running save leaves on the service, unless it is refused.
    if (const std::optional<Names> names = write->newest()) {
        m_firstName = names->first;
        m_lastName = names->last;
        emit formChanged();
    }
    emit stateChanged();
}

void UserDetailsModel::joinedEnded(NamesWrite *write)
{
    if (m_write != write)
        return;
    m_write = nullptr;
    m_saving = false;
    if (write->saveFailed()) {
        // Refused: the names stay in the fields, with why; the keeper no longer offers them.
        m_error = write->saveError();
        if (m_keeper.keeper())
            for (PendingSave *save : m_keeper.keeper()->reclaim(write->key()))
                save->deleteLater();
    } else {
        m_savedAt = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    }
    emit stateChanged();
}

QCoro::Task<void> UserDetailsModel::saveProfile()
{
    if (!api() || !auth())
        co_return;
    Names names{m_firstName, m_lastName};
    // Sent after the running save: two saves in flight could reach the service in either order
    // and leave it the older name.
    if (m_write && m_write->isSaving()) {
        m_write->wait(std::move(names));
        co_return;
    }
    QPointer<UserDetailsModel> self(this);
    QPointer<NamesWrite> write = new NamesWrite(QStringLiteral("Your name"), this);
    m_write = write;
    // The form still shows this save: not once the tab closed or another account signed in.
    const auto shown = [&self, &write] { return self && self->m_write == write; };
    bool sessionEnded = false;
    write->begin(m_keeper.keeper(), keeperKey());
    // The names go only to the account they were typed for, with or without the tab: a
    // sign-out or an account switch ends that session's work, and what waits with it.
    QPointer<AuthManager> session = auth();
    const Cancellation sessionWork = session->sessionWork();
    QPointer<APIClient> client = api();
    m_saving = true;
    bool anySaved = false;
    QString failed;
    for (;;) {
        if (shown()) {
            m_error.clear();
            emit stateChanged();
        }
        // A blank name is left out: the service keeps its value. What is sent is sent as typed.
        std::optional<QString> first, last;
        if (!ModelText::trimHorizontal(names.first).isEmpty())
            first = names.first;
        if (!ModelText::trimHorizontal(names.last).isEmpty())
            last = names.last;
        if (!client || (sessionWork && sessionWork->isCancelled())) {
            // Signed out or switched meanwhile: these names wait for this account, unsent.
            write->setLast(names);
            failed = QStringLiteral("Your name was not saved: the account was signed out before "
                                    "it could be sent.");
            sessionEnded = true;
            break;
        }
        write->setLast(names);
        failed.clear();
        std::exception_ptr failure;
        try {
            co_await client->account().patchUser(first, last);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!write)
            co_return; // the program ends
        if (failure) {
            const FailureText text = describeFailure(failure);
            failed = text.isCancelled ? QStringLiteral("The save was cancelled.") : text.message;
            if (shown() && !text.isCancelled)
                m_error = text.message;
        } else {
            anySaved = true;
        }
        const std::optional<Names> next = write->takeWaiting();
        if (!next) {
            // "Saved" only once the service holds the names of the last press.
            if (shown() && !failure)
                m_savedAt = m_clock ? m_clock->now() : QDateTime::currentDateTime();
            break;
        }
        names = *next;
    }
    if (sessionEnded && shown()) {
        // The form turns to the next account, if any: these names wait for this one's next
        // showing, as they would had the tab closed.
        m_write = nullptr;
        m_saving = false;
        write->outlive(this);
        emit stateChanged();
    }
    const bool shownToTheEnd = shown();
    write->end(failed);
    if (shownToTheEnd) {
        m_saving = false;
        m_write = nullptr;
        delete write.get();
        emit stateChanged();
    }
    // The account chip shows the signed-in user as the service has it now.
    if (anySaved && session && !(sessionWork && sessionWork->isCancelled()))
        co_await session->refreshSession();
}

void UserDetailsModel::signOut()
{
    if (auth())
        auth()->signOut();
}

SecurityModel::SecurityModel(QObject *parent) : ScreenModel(parent)
{
    connect(this, &ScreenModel::dependenciesChanged, this, [this] {
        disconnect(m_userWatch);
        if (auth())
            m_userWatch =
                connect(auth(), &AuthManager::userChanged, this, &SecurityModel::stateChanged);
        emit stateChanged();
    });
}

QString SecurityModel::resetLine() const
{
    const auto &user = auth() ? auth()->user() : std::nullopt;
    return QStringLiteral("A reset link will be sent to ") +
           (user ? user->email : QStringLiteral("your email")) + u'.';
}

void SecurityModel::forgetUser()
{
    ++m_user;
    m_sending = false;
    m_sentAt = {};
    m_error.clear();
    emit stateChanged();
}

QCoro::Task<void> SecurityModel::sendResetLink()
{
    const auto user = auth() ? auth()->user() : std::nullopt;
    if (!user || m_sending || !api())
        co_return;
    QPointer<SecurityModel> self(this);
    m_sending = true;
    m_error.clear();
    emit stateChanged();
    QPointer<APIClient> client = api();
    const QString email = user->email;
    const quint64 asker = m_user;
    std::exception_ptr failure;
    try {
        co_await client->account().requestPasswordReset(email);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || asker != m_user)
        co_return;
    m_sending = false;
    if (failure) {
        const FailureText text = describeFailure(failure);
        if (!text.isCancelled)
            m_error = text.message;
    } else {
        m_sentAt = QDateTime::currentDateTime();
    }
    emit stateChanged();
}

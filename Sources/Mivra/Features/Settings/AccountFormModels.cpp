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

void UserDetailsModel::reload()
{
    if (m_namesLoaded || !auth())
        return;
    m_namesLoaded = true;
    const auto &user = auth() ? auth()->user() : std::nullopt;
    m_firstName = user ? user->firstName.value_or(QString()) : QString();
    m_lastName = user ? user->lastName.value_or(QString()) : QString();
    emit formChanged();
}

QCoro::Task<void> UserDetailsModel::saveProfile()
{
    if (!api())
        co_return;
    Names names{m_firstName, m_lastName};
    // Sent after the running save: two saves in flight could reach the service in either order
    // and leave it the older name.
    if (m_saving) {
        m_queued = std::move(names);
        co_return;
    }
    QPointer<UserDetailsModel> self(this);
    m_saving = true;
    bool anySaved = false;
    for (;;) {
        m_error.clear();
        emit stateChanged();
        // A blank name is left out: the service keeps its value. What is sent is sent as typed.
        std::optional<QString> first, last;
        if (!ModelText::trimHorizontal(names.first).isEmpty())
            first = names.first;
        if (!ModelText::trimHorizontal(names.last).isEmpty())
            last = names.last;
        QPointer<APIClient> client = api();
        if (!client) {
            m_queued.reset(); // signed out meanwhile: nobody to save for
            break;
        }
        std::exception_ptr failure;
        try {
            co_await client->account().patchUser(first, last);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure) {
            const FailureText text = describeFailure(failure);
            if (!text.isCancelled)
                m_error = text.message;
        } else {
            anySaved = true;
        }
        if (!m_queued) {
            // "Saved" only once the service holds the names of the last press.
            if (!failure)
                m_savedAt = m_clock ? m_clock->now() : QDateTime::currentDateTime();
            break;
        }
        names = *std::exchange(m_queued, std::nullopt);
    }
    m_saving = false;
    emit stateChanged();
    // The account chip shows the signed-in user as the service has it now.
    if (anySaved && auth())
        co_await auth()->refreshSession();
}

void UserDetailsModel::signOut()
{
    if (auth())
        auth()->signOut();
}

SecurityModel::SecurityModel(QObject *parent) : ScreenModel(parent)
{
    connect(this, &ScreenModel::dependenciesChanged, this, &SecurityModel::stateChanged);
}

QString SecurityModel::resetLine() const
{
    const auto &user = auth() ? auth()->user() : std::nullopt;
    return QStringLiteral("A reset link will be sent to ") +
           (user ? user->email : QStringLiteral("your email")) + u'.';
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
    std::exception_ptr failure;
    try {
        co_await client->account().requestPasswordReset(email);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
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

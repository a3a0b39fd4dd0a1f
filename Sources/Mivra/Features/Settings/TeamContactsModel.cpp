#include "TeamContactsModel.h"

#include "API/APIError.h"
#include "API/AccountApi.h"
#include "MivraModelText/ModelText.h"
#include "Models/WorkedApart.h"
#include "SettingsRules.h"
#include "UI/Kit/Logic/TextHelpers.h"

#include <QSet>

TeamContactsModel::TeamContactsModel(QObject *parent)
    : ScreenModel(parent), m_visible(new RowList<ContactRowData>(this))
{
    m_visible->setStretch(shownStretch);
}

TeamContactsModel::~TeamContactsModel()
{
    WorkedApart::empty(m_contacts);
}

void TeamContactsModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    m_visible->setStretch(shownStretch);
    rebuild();
}

QString TeamContactsModel::emptyTitle() const
{
    return m_query.isEmpty() ? QStringLiteral("No contacts yet")
                             : QStringLiteral("No matching contacts");
}

QString TeamContactsModel::emptyHint() const
{
    return m_query.isEmpty()
               ? QStringLiteral("Contacts appear here from your calendar, or add one manually.")
               : QStringLiteral("Try a different name or email.");
}

void TeamContactsModel::setEditedName(const QString &name)
{
    if (name == m_editedName)
        return;
    m_editedName = name;
    emit editChanged();
}

bool TeamContactsModel::canSaveRename() const
{
    return !m_busy && !ModelText::trimHorizontal(m_editedName).isEmpty();
}

void TeamContactsModel::clearData()
{
    ++m_generation;
    WorkedApart::empty(m_contacts);
    m_loading = true;
    m_listRead = false;
    m_error.clear();
    m_visible->setStretch(shownStretch);
    rebuild();
    emit stateChanged();
}

void TeamContactsModel::rebuild()
{
    QList<ContactRowData> rows;
    QSet<QString> listed;
    for (const TeamContact &contact : SettingsRules::visibleContacts(m_contacts, m_query)) {
        if (rows.size() == mostRows)
            break;
        if (listed.contains(contact.id))
            continue;
        listed.insert(contact.id);
        const QString source = contact.source.value_or(QString());
        rows.append({contact.id, Kit::rowText(contact.resolvedName()),
                     contact.email ? Kit::rowText(*contact.email) : QStringLiteral("—"),
                     contact.pictureUrl.value_or(QString()), contact.initials(), source,
                     !contact.source                     ? ContactSource::None
                     : source == QLatin1String("manual") ? ContactSource::Manual
                                                         : ContactSource::Other,
                     contact.userId.has_value()});
    }
    m_visible->setRows(std::move(rows));
    emit listChanged();
}

void TeamContactsModel::fail(const std::exception_ptr &failure)
{
    const FailureText text = describeFailure(failure);
    if (!text.isCancelled)
        m_error = text.message;
}

QCoro::Task<void> TeamContactsModel::load()
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api())
        co_return;
    if (team != teamId())
        setTeamId(team);
    co_await fetch(team);
}

QCoro::Task<void> TeamContactsModel::fetch(QString teamId)
{
    // The reload after a change made just before a workspace switch: the list it would bring is
    // no longer shown, and taking a generation would put the shown workspace's load out of date.
    if (teamId != activeTeamId())
        co_return;
    QPointer<TeamContactsModel> self(this);
    QPointer<APIClient> client = api();
    const quint64 generation = ++m_generation;
    // The spinner only while there is nothing to show (also for the reload after the first add).
    m_loading = m_contacts.isEmpty();
    m_error.clear();
    emit stateChanged();
    try {
        QList<TeamContact> contacts = co_await client->account().listContacts(teamId);
        if (!self || generation != m_generation || teamId != activeTeamId()) {
            WorkedApart::empty(contacts);
            co_return;
        }
        WorkedApart::empty(m_contacts);
        m_contacts = std::move(contacts);
        m_listRead = true;
        rebuild();
    } catch (...) {
        if (!self || generation != m_generation || teamId != activeTeamId())
            co_return;
        fail(std::current_exception());
    }
    m_loading = false;
    emit stateChanged();
}

void TeamContactsModel::addContact(const QString &name, const QString &email)
{
    const QString trimmedName = ModelText::trimHorizontal(name);
    if (trimmedName.isEmpty())
        return;
    const QString trimmedEmail = ModelText::trimHorizontal(email);
    [](QPointer<TeamContactsModel> self, QString name, std::optional<QString> email,
       QString typedName,
       QString typedEmail) -> QCoro::Task<void> {
        const bool created = co_await self->create(name, email);
        if (self && created)
            emit self->contactAdded(typedName, typedEmail);
    }(this, trimmedName,
                           trimmedEmail.isEmpty() ? std::nullopt
                                                  : std::optional<QString>(trimmedEmail),
                           name, email);
}

QCoro::Task<bool> TeamContactsModel::create(QString name, std::optional<QString> email)
{
    const QString team = activeTeamId();
    if (team.isEmpty() || m_busy || !api())
        co_return false;
    QPointer<TeamContactsModel> self(this);
    QPointer<APIClient> client = api();
    m_busy = true;
    m_error.clear();
    emit stateChanged();
    emit editChanged();
    std::exception_ptr failure;
    try {
        co_await client->account().createContact(team, name, email);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    co_return co_await finishChange(team, failure);
}

QCoro::Task<bool> TeamContactsModel::finishChange(QString teamId, std::exception_ptr failure)
{
    QPointer<TeamContactsModel> self(this);
    // Made in a workspace left meanwhile: its form and its messages are no longer on screen.
    const bool here = teamId == activeTeamId();
    if (here && !failure)
        co_await fetch(teamId);
    else if (here)
        fail(failure);
    if (!self)
        co_return false;
    m_busy = false;
    emit stateChanged();
    emit editChanged();
    co_return here && !failure && teamId == activeTeamId();
}

void TeamContactsModel::startRename(const QString &contactId)
{
    for (const TeamContact &contact : std::as_const(m_contacts))
        if (contact.id == contactId) {
            m_editingId = contactId;
            m_editedName = contact.resolvedName();
            emit editChanged();
            return;
        }
}

void TeamContactsModel::cancelRename()
{
    m_editingId.clear();
    m_editedName.clear();
    emit editChanged();
}

void TeamContactsModel::commitRename()
{
    if (m_editingId.isEmpty())
        return;
    const QString name = ModelText::trimHorizontal(m_editedName);
    if (name.isEmpty())
        return;
    [](QPointer<TeamContactsModel> self, QString id, QString name) -> QCoro::Task<void> {
        const bool renamed = co_await self->rename(id, name);
        if (self && renamed && self->m_editingId == id)
            self->cancelRename();
    }(this, m_editingId, name);
}

QCoro::Task<bool> TeamContactsModel::rename(QString contactId, QString name)
{
    const QString team = activeTeamId();
    if (team.isEmpty() || m_busy || !api())
        co_return false;
    QPointer<TeamContactsModel> self(this);
    QPointer<APIClient> client = api();
    m_busy = true;
    m_error.clear();
    emit stateChanged();
    emit editChanged();
    std::exception_ptr failure;
    try {
        co_await client->account().renameContact(team, contactId, name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    co_return co_await finishChange(team, failure);
}

#include "NotesScopeModel.h"

using namespace Qt::StringLiterals;

namespace {
const QString scopeKey = u"notesScope"_s;
}

NotesScopeModel::NotesScopeModel(QObject *parent)
    : QObject(parent), m_options(new RowList<NotesScopeOption>(this))
{
    setHost(NotesScopeRules::ScopeHost::MeetingPage);
}

void NotesScopeModel::setHost(NotesScopeRules::ScopeHost host)
{
    QList<NotesScopeOption> options;
    for (const NotesScopeRules::ScopeOption &option : NotesScopeRules::scopeOptions(host))
        options.append(NotesScopeOption{
            NotesScopeChoice::of(notesScopeFromRawValue(option.value).value_or(NotesScope::shared)),
            option.value, option.label, option.help});
    m_options->setRows(std::move(options));
}

void NotesScopeModel::setPrep(PrepNotesModel *prep)
{
    if (prep == m_prep)
        return;
    if (m_prep)
        disconnect(m_prep, nullptr, this, nullptr);
    m_prep = prep;
    if (prep) {
        for (auto signal : {&PrepNotesModel::saveStatusChanged, &PrepNotesModel::scopeChanged,
                            &PrepNotesModel::editableChanged, &PrepNotesModel::loadedChanged,
                            &PrepNotesModel::switchingScopeChanged})
            connect(prep, signal, this, &NotesScopeModel::changed);
    }
    Q_EMIT prepChanged();
    Q_EMIT changed();
}

void NotesScopeModel::setReviewUriId(const QString &id)
{
    if (id == m_reviewUriId)
        return;
    m_reviewUriId = id;
    Q_EMIT prepChanged();
}

UserDefaults &NotesScopeModel::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

QString NotesScopeModel::saveStatusText() const
{
    return m_prep ? NotesScopeRules::saveStatusText(m_prep->saveStatusName()).text : QString();
}

bool NotesScopeModel::saveFailed() const
{
    return m_prep && NotesScopeRules::saveStatusText(m_prep->saveStatusName()).error;
}

NotesScopeChoice::Value NotesScopeModel::scope() const
{
    return m_prep ? m_prep->scopeChoice() : NotesScopeChoice::Shared;
}

bool NotesScopeModel::scopeEnabled() const
{
    // Loaded (a failed load counts as not loaded: nothing to switch away from) and not switching.
    return m_prep && m_prep->editable();
}

void NotesScopeModel::choose(NotesScopeChoice::Value scope)
{
    switchTo(scope);
}

QCoro::Task<bool> NotesScopeModel::switchTo(NotesScopeChoice::Value scope)
{
    QPointer<NotesScopeModel> self(this);
    QPointer<PrepNotesModel> prep = m_prep;
    const NotesScope target = NotesScopeChoice::toScope(scope);
    if (!prep || target == prep->scope() || !scopeEnabled() || m_reviewUriId.isEmpty())
        co_return true;
    defaults().setValue(scopeKey, rawValue(target));
    const bool switched = co_await prep->switchScope(target, m_reviewUriId);
    if (!self || !prep)
        co_return switched;
    if (!switched)
        defaults().setValue(scopeKey, prep->scopeName());
    co_return switched;
}

namespace NotesScopeRules {

SaveStatusText saveStatusText(const QString &status)
{
    if (status == u"saving"_s)
        return {u"Saving\u2026"_s, false};
    if (status == u"saved"_s)
        return {u"Saved"_s, false};
    if (status == u"error"_s)
        return {u"Save failed"_s, true};
    return {};
}

QList<ScopeOption> scopeOptions(ScopeHost host)
{
    const bool live = host == ScopeHost::LiveScreen;
    QList<ScopeOption> options;
    for (const NotesScope scope : allNotesScopes()) {
        QString help;
        if (scope == NotesScope::shared)
            help = live ? u"Shared notes - everyone on the meeting can edit"_s
                        : u"Shared prep notes \u2014 everyone on the meeting can edit"_s;
        else
            help = live ? u"Private notes - only you can see these"_s
                        : u"Private notes \u2014 only you can see these"_s;
        options.append({rawValue(scope), label(scope), help});
    }
    return options;
}

} // namespace NotesScopeRules

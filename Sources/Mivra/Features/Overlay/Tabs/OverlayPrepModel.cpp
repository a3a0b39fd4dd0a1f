#include "OverlayPrepModel.h"

#include "Features/Overlay/Tabs/OverlayTabRules.h"
#include "MivraAssistant/AssistantStatusReport.h"
#include "Models/WorkedApartRun.h"
#include "Preferences/UserDefaults.h"

using namespace Qt::StringLiterals;

OverlayPrepModel::OverlayPrepModel(QObject *parent) : QObject(parent) {}

void OverlayPrepModel::setDocuments(PrepNotesModel *notes, PrepNotesModel *assistantNotes)
{
    for (PrepNotesModel *old : {m_notes.data(), m_assistantNotes.data()})
        if (old)
            disconnect(old, nullptr, this, nullptr);
    m_notes = notes;
    m_assistantNotes = assistantNotes;
    // A new call starts in the document's own mode.
    m_showingAssistant = false;
    for (PrepNotesModel *model : {notes, assistantNotes}) {
        if (!model)
            continue;
        for (auto signal : {&PrepNotesModel::textChanged, &PrepNotesModel::saveStatusChanged,
                            &PrepNotesModel::loadedChanged, &PrepNotesModel::editableChanged,
                            &PrepNotesModel::scopeChanged, &PrepNotesModel::switchingScopeChanged,
                            &PrepNotesModel::blocksChanged})
            connect(model, signal, this, &OverlayPrepModel::update);
        connect(model, &PageModel::errorTextChanged, this, &OverlayPrepModel::update);
    }
    emit documentsChanged();
    update();
}

void OverlayPrepModel::update()
{
    // What is read out of a document's text (tens of megabytes in a long call's notes) is read
    // once per text, not at every read of a property by the view.
    const auto read = [](const PrepNotesModel *model, Read &kept, auto work) {
        const bool loaded = model && model->loaded();
        const QString text = loaded ? model->text() : QString();
        const NotesScope scope = model ? model->scope() : NotesScope::shared;
        if (kept.valid && kept.loaded == loaded && kept.scope == scope &&
            (kept.text.isSharedWith(text) || kept.text == text))
            return;
        kept = {true, loaded, scope, text};
        work();
    };
    read(m_notes, m_notesRead,
         [this] { m_editorText = m_notes ? m_notes->editableText() : QString(); });
    read(m_assistantNotes, m_assistantRead, [this] {
        const quint64 reading = ++m_assistantReading;
        if (!assistantLoaded()) {
            m_assistantShown.reset();
            return;
        }
        readAssistant(m_assistantNotes->text(), reading);
    });
    emit changed();
}

QCoro::Task<void> OverlayPrepModel::readAssistant(QString text, quint64 reading)
{
    // A long call's notes are read on a worker thread; the newest reading shows.
    const bool apart = text.size() >= readApartFrom;
    QPointer<OverlayPrepModel> self(this);
    std::optional<AssistantStatusDisplay> shown = co_await WorkedApart::run(
        apart, [](const QString &text) { return AssistantStatusReport::display(text); },
        std::move(text));
    if (!self || reading != self->m_assistantReading)
        co_return;
    m_assistantShown = std::move(shown);
    if (apart)
        emit changed();
}

OverlayPrepModel::Mode OverlayPrepModel::mode() const
{
    if (m_showingAssistant)
        return Mode::Assistant;
    // The scope the document has, not the stored wish.
    return m_notes && m_notes->scope() == NotesScope::personal ? Mode::Personal : Mode::Shared;
}

bool OverlayPrepModel::scopesEnabled() const
{
    return m_notes && m_notes->loaded() && !m_notes->switchingScope();
}

QString OverlayPrepModel::loadFailureText() const
{
    if (!loadFailed())
        return {};
    const QString reason = m_notes->errorText();
    return reason.isEmpty() ? u"Couldn't load the notes."_s
                            : u"Couldn't load the notes: "_s + reason;
}

QString OverlayPrepModel::statusText() const
{
    return m_notes ? OverlayTabRules::saveStatusText(m_notes->saveStatusName()) : QString();
}

bool OverlayPrepModel::statusFailed() const
{
    return m_notes && m_notes->saveStatus() == PrepNotesModel::SaveStatus::error;
}

bool OverlayPrepModel::calendarSynced() const
{
    return m_notes && !m_showingAssistant && m_notes->hasCalendarAgenda();
}

bool OverlayPrepModel::hasAssistantSection() const
{
    return m_assistantShown.has_value();
}

QString OverlayPrepModel::assistantTitle() const
{
    return m_assistantShown ? m_assistantShown->title : QString();
}

QStringList OverlayPrepModel::assistantRows() const
{
    return m_assistantShown ? m_assistantShown->rows : QStringList();
}

UserDefaults &OverlayPrepModel::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

void OverlayPrepModel::chooseScope(const QString &stored)
{
    if (!scopesEnabled())
        return;
    m_showingAssistant = false;
    emit changed();
    // The content panel follows the stored choice and switches the document.
    defaults().setValue(u"notesScope"_s, stored);
}

void OverlayPrepModel::chooseShared()
{
    chooseScope(u"shared"_s);
}

void OverlayPrepModel::choosePersonal()
{
    chooseScope(u"personal"_s);
}

void OverlayPrepModel::chooseAssistant()
{
    if (m_showingAssistant)
        return;
    m_showingAssistant = true;
    emit changed();
}

void OverlayPrepModel::retryLoad()
{
    if (m_notes)
        m_notes->retryLoad();
}

void OverlayPrepModel::userEdited(const QString &text)
{
    if (!m_notes || !m_notes->editable() || text == m_notes->editableText())
        return;
    m_notes->setEditableText(text);
    if (!m_reviewUriId.isEmpty())
        m_notes->scheduleSave(m_reviewUriId);
}

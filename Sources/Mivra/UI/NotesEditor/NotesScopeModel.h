#pragma once

// The notes side of the notes and summary tab bar: the notes document's save status as text, and
// the scope picker (the meeting's shared notes or the user's own). A choice is stored at once
// under "notesScope" (the live meeting screen and the overlay read the same key), then the
// document switches; when it refuses (edits of the current scope could not be saved) the stored
// choice goes back to the scope the document kept. The picker acts only on a loaded document
// that is not switching already; the picker follows the document, not the stored choice.

#include "MeetingNotes/PrepNotesModel.h"
#include "Models/RowList.h"
#include "Preferences/UserDefaults.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace NotesScopeRules {

// The notes' save status as the bar shows it: "idle" shows nothing.
struct SaveStatusText {
    QString text;
    bool error = false;
};
SaveStatusText saveStatusText(const QString &status);

struct ScopeOption {
    QString value;
    QString label;
    QString help;
};
// Where the picker shows: each host words the scopes' tips its own way.
enum class ScopeHost { MeetingPage, LiveScreen };
// The notes scopes in the picker's order.
QList<ScopeOption> scopeOptions(ScopeHost host = ScopeHost::MeetingPage);

} // namespace NotesScopeRules

// One choice of the scope picker; `name` is the scope's raw value.
class NotesScopeOption {
    Q_GADGET
    Q_PROPERTY(NotesScopeChoice::Value scope MEMBER scope)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString help MEMBER help)
public:
    NotesScopeChoice::Value scope = NotesScopeChoice::Shared;
    QString name;
    QString label;
    QString help;

    QString key() const { return name; }
    bool operator==(const NotesScopeOption &) const = default;
};

class NotesScopeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PrepNotesModel *prep READ prep WRITE setPrep NOTIFY prepChanged)
    Q_PROPERTY(QString reviewUriId READ reviewUriId WRITE setReviewUriId NOTIFY prepChanged)
    // "Saving…", "Saved", "Save failed" or empty (nothing saved yet).
    Q_PROPERTY(QString saveStatusText READ saveStatusText NOTIFY changed)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY changed)
    // The document's scope (Shared without a document).
    Q_PROPERTY(NotesScopeChoice::Value scope READ scope NOTIFY changed)
    Q_PROPERTY(bool scopeEnabled READ scopeEnabled NOTIFY changed)
    // The choices in the picker's order.
    Q_PROPERTY(TypedListModel *options READ options CONSTANT)
public:
    explicit NotesScopeModel(QObject *parent = nullptr);

    PrepNotesModel *prep() const { return m_prep; }
    void setPrep(PrepNotesModel *prep);
    QString reviewUriId() const { return m_reviewUriId; }
    void setReviewUriId(const QString &id);
    // Where the choice is stored (the program's standard defaults unless set).
    void setDefaults(UserDefaults *defaults) { m_defaults = defaults; }
    // Whose tips the options carry (the meeting page's unless set).
    void setHost(NotesScopeRules::ScopeHost host);

    QString saveStatusText() const;
    bool saveFailed() const;
    NotesScopeChoice::Value scope() const;
    bool scopeEnabled() const;
    RowList<NotesScopeOption> *options() const { return m_options; }

    Q_INVOKABLE void choose(NotesScopeChoice::Value scope);
    // Finishes when the document's switch has ended (true when nothing was refused).
    QCoro::Task<bool> switchTo(NotesScopeChoice::Value scope);

Q_SIGNALS:
    void prepChanged();
    void changed();

private:
    UserDefaults &defaults() const;

    QPointer<PrepNotesModel> m_prep;
    QString m_reviewUriId;
    QPointer<UserDefaults> m_defaults;
    RowList<NotesScopeOption> *m_options;
};

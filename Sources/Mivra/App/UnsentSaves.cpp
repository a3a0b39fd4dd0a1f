#include "App/UnsentSaves.h"

#include "API/TranscriptApi.h"
#include "Auth/AuthManager.h"
#include "MeetingNotes/NotesSaveKeeper.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "MivraAccounts/PrivateFiles.h"
#include "Models/SaveKeeper.h"
#include "Transcript/TranscriptSaveKeeper.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimer>
#include <mutex>
#include <utility>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcUnsentSaves, "mivra.saves")

namespace {

using Key = SaveKeeperBase::Key;
using SegmentOp = TranscriptApi::SegmentOp;

constexpr int formatVersion = 1;

QJsonObject keyJson(const Key &key)
{
    return {{u"userId"_s, key.userId},
            {u"teamId"_s, key.teamId},
            {u"kind"_s, key.kind},
            {u"subject"_s, key.subject}};
}

Key keyOf(const QJsonObject &object)
{
    return {object.value(u"userId"_s).toString(), object.value(u"teamId"_s).toString(),
            object.value(u"kind"_s).toString(), object.value(u"subject"_s).toString()};
}

bool complete(const Key &key)
{
    return !key.userId.isEmpty() && !key.teamId.isEmpty() && !key.kind.isEmpty() &&
           !key.subject.isEmpty();
}

QJsonArray editsJson(const QList<QList<SegmentOp>> &edits)
{
    QJsonArray out;
    for (const QList<SegmentOp> &edit : edits) {
        QJsonArray ops;
        for (const SegmentOp &op : edit)
            ops.append(QJsonDocument::fromJson(op.toJson()).object());
        out.append(ops);
    }
    return out;
}

QList<QList<SegmentOp>> editsOf(const QJsonArray &array)
{
    QList<QList<SegmentOp>> edits;
    for (const QJsonValue &edit : array) {
        QList<SegmentOp> ops;
        for (const QJsonValue &value : edit.toArray()) {
            const QJsonObject object = value.toObject();
            SegmentOp op;
            op.type = object.value(u"type"_s).toString();
            op.segmentId = object.value(u"segmentId"_s).toString();
            if (op.type.isEmpty() || op.segmentId.isEmpty())
                continue;
            if (object.value(u"text"_s).isString())
                op.text = object.value(u"text"_s).toString();
            if (object.value(u"charOffset"_s).isDouble())
                op.charOffset = qint64(object.value(u"charOffset"_s).toDouble());
            if (object.value(u"newSegmentId"_s).isString())
                op.newSegmentId = object.value(u"newSegmentId"_s).toString();
            ops.append(op);
        }
        if (!ops.isEmpty())
            edits.append(ops);
    }
    return edits;
}

QString keyText(const Key &key)
{
    return QStringList{key.userId, key.teamId, key.kind, key.subject}.join(u'\n');
}

// Loads the notes a restored entry belongs to: the load takes the kept lines over, merged onto
// the service's state, and the keeper then saves them as it does for a closed page.
QCoro::Task<void> sendNotes(QPointer<NotesSaveKeeper> keeper, PrepNotesModel *notes,
                            QString reviewId, std::function<void()> finished)
{
    QPointer<PrepNotesModel> document(notes);
    co_await notes->load(reviewId);
    if (document && keeper && document->loaded() && !document->loadFailed())
        keeper->keep(document);
    if (document && document->parent() != keeper.data())
        document->deleteLater();
    finished();
}

// Where a file that could not be read moves when its place is needed (empty: nowhere free).
QString asidePathIn(const QString &directory)
{
    const QDir dir(directory);
    for (int n = 1; n < 1000; ++n) {
        const QString path = dir.filePath(n == 1 ? u"unsent-saves-unreadable.json"_s
                                                 : u"unsent-saves-unreadable-%1.json"_s.arg(n));
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
    return {};
}

} // namespace

// What is unsent, as the file takes it: a copy of the keepers' lines and of what the file held
// that this version could not read, made on the window thread at every change, written from any.
struct UnsentSaves::Kept {
    // Over the fields and the file itself.
    std::timed_mutex lock;
    QString directory;
    QJsonArray unreadNotes;
    QJsonArray unreadTranscript;
    QList<NotesSaveKeeper::Stored> notes;
    QList<TranscriptSaveKeeper::Stored> transcript;
    // The file there is one that could not be read: it is moved aside before anything is written.
    bool unread = false;

    enum class Outcome { Written, Failed, NotMovedAside };
    // Writes the file (or removes it when nothing is unsent); `aside` names where an unreadable
    // file there went. The lock is held.
    Outcome store(QString *aside)
    {
        QJsonArray notesJson = unreadNotes, transcriptJson = unreadTranscript;
        for (const NotesSaveKeeper::Stored &stored : std::as_const(notes)) {
            QJsonObject object = keyJson(stored.key);
            object.insert(u"base"_s, stored.base);
            object.insert(u"text"_s, stored.text);
            notesJson.append(object);
        }
        for (const TranscriptSaveKeeper::Stored &stored : std::as_const(transcript)) {
            QJsonObject object = keyJson(stored.key);
            object.insert(u"edits"_s, editsJson(stored.edits));
            object.insert(u"errorText"_s, stored.errorText);
            transcriptJson.append(object);
        }
        const QString path = QDir(directory).filePath(QString::fromLatin1(fileName));
        // A file that could not be read that the user has since moved away is no longer in the
        // way.
        if (unread && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            unread = false;
        if (notesJson.isEmpty() && transcriptJson.isEmpty()) {
            if (!unread)
                QFile::remove(path);
            return Outcome::Written;
        }
        if (unread) {
            const QString to = asidePathIn(directory);
            if (to.isEmpty() || !QFile::rename(path, to))
                return Outcome::NotMovedAside;
            unread = false;
            *aside = to;
        }
        const QJsonObject root{{u"version"_s, formatVersion},
                               {u"notes"_s, notesJson},
                               {u"transcript"_s, transcriptJson}};
        if (!MivraAccounts::ensurePrivateDirectory(directory) ||
            !MivraAccounts::writePrivateFile(path, QJsonDocument(root).toJson()))
            return Outcome::Failed;
        return Outcome::Written;
    }
};

UnsentSaves::UnsentSaves(Keepers keepers, APIClient *api, AuthManager *auth, QString directory,
                         QObject *parent)
    : QObject(parent), m_keepers(keepers), m_api(api), m_auth(auth),
      m_directory(std::move(directory)), m_kept(std::make_shared<Kept>())
{
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        qCWarning(lcUnsentSaves) << "quitting with saves still running; unsent ones are kept";
        settle();
    });
    m_poll = new QTimer(this);
    m_poll->setInterval(25);
    connect(m_poll, &QTimer::timeout, this, [this] {
        if (!running())
            settle();
    });
    if (m_keepers.notes)
        connect(m_keepers.notes, &NotesSaveKeeper::quitSaveEnded, this, [this] {
            if (finishing() && !running())
                settle();
        });
    m_writeSoon = new QTimer(this);
    m_writeSoon->setSingleShot(true);
    m_writeSoon->setInterval(0);
    connect(m_writeSoon, &QTimer::timeout, this, [this] { write(); });
    // The kept copy follows every change at once (the window thread may never come back to
    // write it); the file follows on the next turn of the loop.
    const auto changed = [this] {
        capture();
        m_writeSoon->start();
    };
    if (m_keepers.notes) {
        connect(m_keepers.notes, &NotesSaveKeeper::unsavedChanged, this, changed);
        connect(m_keepers.notes, &NotesSaveKeeper::linesEdited, this, &UnsentSaves::capture);
    }
    if (m_keepers.transcript)
        connect(m_keepers.transcript, &TranscriptSaveKeeper::unsavedChanged, this, changed);
    capture();
    if (m_auth) {
        connect(m_auth, &AuthManager::userChanged, this, &UnsentSaves::sendRestored);
        connect(m_auth, &AuthManager::activeTeamIdChanged, this, &UnsentSaves::sendRestored);
        connect(m_auth, &AuthManager::stateChanged, this, &UnsentSaves::sendRestored);
    }
}

QString UnsentSaves::filePath() const
{
    return QDir(m_directory).filePath(QString::fromLatin1(fileName));
}

void UnsentSaves::restore()
{
    const QFileInfo info(filePath());
    if (m_directory.isEmpty() || (!info.exists() && !info.isSymLink()))
        return;
    QByteArray bytes;
    // Only a regular file is opened: a link is not followed, and a pipe would hold the start.
    if (info.isSymLink() || !info.isFile() ||
        !MivraAccounts::readFileNoFollow(filePath(), &bytes)) {
        // Not ours to write over or remove: it stays as it is, and the user is told.
        m_unread = true;
        qCWarning(lcUnsentSaves) << "cannot read" << filePath() << "; kept as it is";
        setProblem(u"mivra could not read the notes and transcript edits it kept unsent in %1. "
                   u"The file is kept as it is; check that it belongs to you and can be read, "
                   u"then start mivra again. Should other unsent notes need its place first, it "
                   u"is moved to %2."_s.arg(filePath(), asidePath()));
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(u"version"_s).toInt() != formatVersion) {
        // Not ours to read, and not ours to write over: it moves aside, as it is.
        m_unread = true;
        keepAside();
        return;
    }
    for (const QJsonValue &value : root.value(u"notes"_s).toArray()) {
        const QJsonObject object = value.toObject();
        const Key key = keyOf(object);
        if (!m_keepers.notes || !complete(key) || !key.kind.startsWith(u"notes:"_s) ||
            !object.value(u"text"_s).isString()) {
            m_unreadNotes.append(value);
            continue;
        }
        m_keepers.notes->restore(
            {key, object.value(u"base"_s).toString(), object.value(u"text"_s).toString()});
    }
    for (const QJsonValue &value : root.value(u"transcript"_s).toArray()) {
        const QJsonObject object = value.toObject();
        const Key key = keyOf(object);
        const QList<QList<SegmentOp>> edits = editsOf(object.value(u"edits"_s).toArray());
        if (!m_keepers.transcript || !complete(key) || edits.isEmpty()) {
            m_unreadTranscript.append(value);
            continue;
        }
        m_keepers.transcript->restore({key, edits, object.value(u"errorText"_s).toString()});
    }
    capture();
    sendRestored();
}

void UnsentSaves::sendRestored()
{
    if (!m_auth || !m_api || !m_auth->isSignedIn() || !m_auth->user() || !m_auth->activeTeamId())
        return;
    const QString user = m_auth->user()->id, team = *m_auth->activeTeamId();
    if (m_keepers.notes) {
        for (const Key &key : m_keepers.notes->restoredKeys()) {
            const QString text = keyText(key);
            if (key.userId != user || key.teamId != team || m_sending.contains(text))
                continue;
            m_sending.insert(text);
            auto *notes = new PrepNotesModel;
            notes->setApi(m_api);
            notes->setAuth(m_auth);
            notes->setScopeName(key.kind.mid(6));
            notes->setKeeper(m_keepers.notes);
            QPointer<UnsentSaves> self(this);
            // Converted before the coroutine takes them.
            QPointer<NotesSaveKeeper> keeper(m_keepers.notes);
            QString reviewId = key.subject;
            std::function<void()> finished = [self, text] {
                if (self)
                    self->m_sending.remove(text);
            };
            sendNotes(keeper, notes, std::move(reviewId), std::move(finished));
        }
    }
    if (m_keepers.transcript) {
        for (const Key &key : m_keepers.transcript->keptKeys())
            if (key.userId == user && key.teamId == team)
                m_keepers.transcript->resend(key, m_api);
    }
}

bool UnsentSaves::running() const
{
    return (m_keepers.notes && m_keepers.notes->quitSavesRunning() > 0) ||
           (m_keepers.transcript && m_keepers.transcript->savesUnderWay()) ||
           (m_keepers.saves && m_keepers.saves->savesUnderWay());
}

void UnsentSaves::finish(std::function<void()> done)
{
    const bool first = !finishing();
    m_done.push_back(std::move(done));
    if (!first)
        return;
    if (m_keepers.notes)
        m_keepers.notes->saveAllForQuit();
    if (!running()) {
        settle();
        return;
    }
    m_deadline->start(m_limit);
    m_poll->start();
}

void UnsentSaves::settle()
{
    if (!finishing())
        return;
    m_deadline->stop();
    m_poll->stop();
    write();
    const std::vector<std::function<void()>> done = std::exchange(m_done, {});
    for (const std::function<void()> &then : done)
        if (then)
            then();
}

void UnsentSaves::capture()
{
    QList<NotesSaveKeeper::Stored> notes;
    if (m_keepers.notes)
        notes = m_keepers.notes->unsavedLines();
    QList<TranscriptSaveKeeper::Stored> transcript;
    if (m_keepers.transcript)
        transcript = m_keepers.transcript->unsavedEdits();
    const std::lock_guard lock(m_kept->lock);
    m_kept->directory = m_directory;
    m_kept->unreadNotes = m_unreadNotes;
    m_kept->unreadTranscript = m_unreadTranscript;
    m_kept->notes = std::move(notes);
    m_kept->transcript = std::move(transcript);
    m_kept->unread = m_unread;
}

std::function<void()> UnsentSaves::keeperOnDisk() const
{
    return [kept = m_kept] {
        std::unique_lock lock(kept->lock, std::defer_lock);
        // The window thread may hold it, writing to a disk that does not answer: the end is not
        // held up for that.
        if (kept->directory.isEmpty() || !lock.try_lock_for(std::chrono::seconds(2)))
            return;
        QString aside;
        if (kept->store(&aside) != Kept::Outcome::Written)
            qCWarning(lcUnsentSaves) << "could not keep the unsent saves";
        // Held to the end: nothing writes the file after this.
        lock.release();
    };
}

bool UnsentSaves::write()
{
    if (m_directory.isEmpty())
        return false;
    capture();
    QString aside;
    Kept::Outcome outcome;
    {
        const std::lock_guard lock(m_kept->lock);
        outcome = m_kept->store(&aside);
        m_unread = m_kept->unread;
    }
    if (!aside.isEmpty())
        toldMovedAside(aside);
    switch (outcome) {
    case Kept::Outcome::Written:
        return true;
    case Kept::Outcome::NotMovedAside:
        toldStuck();
        qCWarning(lcUnsentSaves) << "could not keep the unsent saves:" << filePath()
                                 << "cannot be moved aside";
        return false;
    case Kept::Outcome::Failed:
        break;
    }
    qCWarning(lcUnsentSaves) << "could not keep the unsent saves";
    return false;
}

QString UnsentSaves::asidePath() const
{
    return asidePathIn(m_directory);
}

bool UnsentSaves::keepAside()
{
    const QString aside = asidePath();
    if (aside.isEmpty() || !QFile::rename(filePath(), aside)) {
        toldStuck();
        return false;
    }
    m_unread = false;
    toldMovedAside(aside);
    return true;
}

void UnsentSaves::toldStuck()
{
    qCWarning(lcUnsentSaves) << "cannot read" << filePath() << "; kept as it is";
    setProblem(u"mivra could not read the notes and transcript edits it kept unsent in %1. "
               u"The file is kept as it is, and other unsent notes cannot be kept until it "
               u"is moved away."_s.arg(filePath()));
}

void UnsentSaves::toldMovedAside(const QString &aside)
{
    qCWarning(lcUnsentSaves) << "cannot read" << filePath() << "; kept as" << aside;
    setProblem(u"mivra could not read the notes and transcript edits it kept unsent in %1. That "
               u"file is kept as %2."_s.arg(filePath(), aside));
}

void UnsentSaves::dismissProblem()
{
    setProblem({});
}

void UnsentSaves::setProblem(const QString &problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    Q_EMIT problemChanged();
}

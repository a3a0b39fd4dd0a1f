#pragma once

// The workspace's topic trackers ("My topics" and "Workspace topics") and the add-topic form with
// its phrase field: typing a comma or a closing quote turns what came before into a chip, a paste
// and Return commit everything, a chip that differs only in letter case is not added twice. Adding
// a topic whose name (any case) already exists in that scope attaches the phrases to it. Every
// change ends with a full reload. While the add-topic action runs its button rests and says so;
// while a topic's or a phrase's removal runs (until the reload after it) that remove button rests
// and a press reaching the model is refused: a second removal would only fail as "not found".
// A phrase typed in a topic's field is sent while the field keeps it and rests; a press there
// while it runs is refused, and the field empties once the phrase is stored (a refused one stays
// to be sent again). Each list shows at most a few hundred topics and counts the rest. A failed
// reload keeps the list and shows the failure; an
// answer for a workspace no longer active is dropped, and so is the failure of a change made in a
// workspace left meanwhile; a cancelled request stays silent.

#include "Models/RowList.h"
#include "Models/ScreenModel.h"
#include "SettingsRowTypes.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

class TopicTrackersModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The trackers of the list shown ("personal" or "team"), each with its phrases.
    Q_PROPERTY(TypedListModel *shown READ shown CONSTANT)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    // A read of this workspace's list has arrived: before that an empty list means nothing.
    Q_PROPERTY(bool listRead READ listRead NOTIFY listChanged)
    // Topics of the list shown past the ones it lists.
    Q_PROPERTY(int unlistedTopics READ unlistedTopics NOTIFY listChanged)
    // At most eight suggestions for the typed name.
    Q_PROPERTY(TypedListModel *suggestions READ suggestions CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QStringList phrases READ phrases NOTIFY formChanged)
    Q_PROPERTY(QString phraseDraft READ phraseDraft NOTIFY formChanged)
    Q_PROPERTY(bool forWorkspace READ forWorkspace WRITE setForWorkspace NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY formChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY teamChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    // The most topics a list shows at once: each card is built whole, so a service listing
    // thousands builds no more than these.
    static constexpr qsizetype mostRows = 300;
    // The cards made at once, and again each time the view nears the end of them: a card holds
    // up to `mostPhrases` chips, so a few cards are as much as a window turn should make.
    static constexpr int shownStretch = 5;
    // The phrases a topic's card lists; it counts the rest.
    static constexpr qsizetype mostPhrases = 30;
    // The most UTF-16 units a phrase's chip shows (cut with "…"): a card lays out every chip it
    // lists on one line, and a phrase is a few words. A topic's name shows as any row's text.
    static constexpr qsizetype chipTextLimit = 80;
    explicit TopicTrackersModel(QObject *parent = nullptr);
    ~TopicTrackersModel() override;

    RowList<TrackerRow> *shown() const { return m_shown; }
    RowList<TrackerPickRow> *suggestions() const { return m_suggestions; }
    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    QString emptyText() const;
    QString name() const { return m_name; }
    void setName(const QString &name);
    QStringList phrases() const { return m_phrases; }
    QString phraseDraft() const { return m_phraseDraft; }
    bool forWorkspace() const { return m_forWorkspace; }
    void setForWorkspace(bool on);
    bool saving() const { return m_saving; }
    bool canAdd() const;
    bool isAdmin() const;
    QString error() const { return m_error; }
    bool listRead() const { return m_listRead; }
    int unlistedTopics() const { return m_unlistedTopics; }
    const QList<TopicTracker> &trackers() const { return m_trackers; }

    // The phrase field: every edit with the field's whole text; a paste with the text the field
    // would hold after it; Return.
    Q_INVOKABLE void phraseEdited(const QString &text) { applyPhraseInput(text, false); }
    Q_INVOKABLE void phrasePasted(const QString &text) { applyPhraseInput(text, true); }
    Q_INVOKABLE void phraseSubmitted() { applyPhraseInput(m_phraseDraft, true); }
    Q_INVOKABLE void removePendingPhrase(const QString &phrase);
    Q_INVOKABLE void pick(const QString &trackerId);
    Q_INVOKABLE void addTopic() { submitTopic(); }
    Q_INVOKABLE void addPhraseTo(const QString &trackerId, const QString &text)
    {
        addPhrase(trackerId, text);
    }
    Q_INVOKABLE void removePhrase(const QString &trackerId, const QString &phraseId)
    {
        deletePhrase(trackerId, phraseId);
    }
    Q_INVOKABLE void removeTracker(const QString &trackerId) { deleteTracker(trackerId); }

    void applyPhraseInput(const QString &text, bool finalize);
    QCoro::Task<void> load();
    QCoro::Task<void> submitTopic();
    QCoro::Task<bool> addTracker(QString name, QStringList phrases, QString scope);
    QCoro::Task<void> addPhrase(QString trackerId, QString text);
    QCoro::Task<void> deletePhrase(QString trackerId, QString phraseId);
    QCoro::Task<void> deleteTracker(QString trackerId);

Q_SIGNALS:
    void listChanged();
    void formChanged();
    void errorChanged();
    // The phrase typed in a topic's field is stored: the field empties if it still holds it.
    void phraseAdded(const QString &trackerId, const QString &text);

protected:
    void reload() override { load(); }
    void clearData() override;

private:
    QCoro::Task<void> fetch(QString teamId);
    void rebuild();
    void setError(const QString &text);
    // Shows a change's failure, only while the workspace it was made in is shown.
    void fail(const std::exception_ptr &failure, const QString &teamId);
    // Marks a removal as running; false when it runs already.
    bool beginRemoval(const QString &id);
    void endRemoval(const QString &id);

    // Each topic with only the phrases its card shows, cut as their chips read them (see `held`).
    QList<TopicTracker> m_trackers;
    bool m_listRead = false;
    RowList<TrackerRow> *m_shown;
    RowList<TrackerPickRow> *m_suggestions;
    QString m_tab = QStringLiteral("personal");
    QString m_name;
    QStringList m_phrases;
    QString m_phraseDraft;
    bool m_forWorkspace = false;
    bool m_saving = false;
    // The topics and phrases whose removal runs (their rows say so).
    QStringList m_removing;
    // The topics a phrase is being added to.
    QStringList m_addingPhrase;
    int m_unlistedTopics = 0;
    QString m_error;
    quint64 m_generation = 0;
};

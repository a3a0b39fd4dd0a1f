#pragma once

// The base of a screen's model: whether its data is loading, shown, empty or failed, the error
// text, and which load may still apply its answer. Loads are coroutines:
//
//     const PageModel::Token token = beginLoad();
//     try {
//         auto page = co_await api->meetings().listReviews(teamId());
//         if (!self || !applies(token)) // gone, superseded, cancelled or another workspace
//             co_return;
//         m_rows = ...;
//         finishLoad(token, m_rows.isEmpty());
//     } catch (...) {
//         if (self)
//             failLoad(token, std::current_exception());
//     }
//
// Only the newest load applies; a cancelled one stays silent; a failed refresh keeps what is
// shown and only sets the error text. A workspace switch drops loads in flight and the data.
//
// `contentState` is what the screen draws (the kit's `MvContentStates` draws all but the list): by
// default it follows the status; a screen with filters or its own notion of "nothing yet"
// overrides `currentContentState()` and calls `updateContentState()` when its inputs change.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <exception>

struct FailureText;

// What a screen shows (a namespace of its own, so its values never shadow a model's own in QML:
// ContentState.Loading). Loading: nothing to show yet. Error: a load failed with nothing shown.
// Empty: the workspace has nothing of this kind. NoMatch: there is data, but the chosen filters
// keep none of it. List: rows.
namespace ContentState {
Q_NAMESPACE
QML_ELEMENT
enum Value { Loading, Error, Empty, NoMatch, List };
Q_ENUM_NS(Value)
} // namespace ContentState

class PageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A page model is made by its page.")
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // A load is under way (also while a refresh keeps the old data shown).
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // The workspace (team id) the data belongs to.
    Q_PROPERTY(QString teamId READ teamId WRITE setTeamId NOTIFY teamIdChanged)
    Q_PROPERTY(ContentState::Value contentState READ contentState NOTIFY contentStateChanged)
public:
    // Idle: nothing asked yet. Loading: the first load runs. Ready / Empty: data shown (or none
    // to show). Error: a load failed with no data shown, errorText says why.
    enum class Status { Idle, Loading, Ready, Empty, Error };
    Q_ENUM(Status)
    using Token = quint64;

    explicit PageModel(QObject *parent = nullptr);

    Status status() const { return m_status; }
    bool busy() const { return m_current != 0; }
    QString errorText() const { return m_errorText; }
    QString teamId() const { return m_teamId; }
    ContentState::Value contentState() const { return m_contentState; }
    // Another workspace: loads in flight no longer apply, the data is cleared, the status is Idle.
    void setTeamId(const QString &teamId);

    // Stops the load in flight without a word: its answer is dropped, nothing turns into an error.
    Q_INVOKABLE void cancel();

protected:
    // Starts a load and returns the one token whose answer may apply.
    Token beginLoad();
    // Whether the load of `token` is still the current one.
    bool applies(Token token) const { return token != 0 && token == m_current; }
    // The load succeeded and its data is in place. False (and nothing changes) when it no longer
    // applies.
    bool finishLoad(Token token, bool empty);
    // The load failed: the first load, or a refresh of an empty page, turns into Error; a
    // refresh keeps data shown and sets the error text; a cancelled transfer stays silent. False
    // when the load no longer applies.
    bool failLoad(Token token, const std::exception_ptr &failure);
    bool failLoad(Token token, const FailureText &failure);
    bool failLoad(Token token, const QString &message);
    // Takes the last failure's text off (a screen whose reload starts afresh).
    void clearErrorText() { setErrorText({}); }
    // Drops the page's data (on a workspace switch).
    virtual void clearData() {}
    // As a workspace switch does, without one: loads in flight no longer apply, the data and
    // the error are dropped, the status is Idle (another user signed in).
    void startOver();
    // What the screen shows now. By default: Loading until the first load ends, then Error, Empty
    // or List from its outcome.
    virtual ContentState::Value currentContentState() const;
    // Reads currentContentState() again and announces a change.
    void updateContentState();

Q_SIGNALS:
    void statusChanged();
    void busyChanged();
    void errorTextChanged();
    void teamIdChanged();
    void contentStateChanged();

private:
    void setStatus(Status status);
    void setErrorText(const QString &text);
    void setCurrent(Token token);
    bool showsData() const { return m_status == Status::Ready || m_status == Status::Empty; }

    Status m_status = Status::Idle;
    QString m_errorText;
    QString m_teamId;
    ContentState::Value m_contentState = ContentState::Loading;
    Token m_current = 0; // the load that may apply; 0 when none runs
    Token m_issued = 0;  // the last token handed out
};

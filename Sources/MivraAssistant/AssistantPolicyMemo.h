#pragma once

// Results of the policy's pure text functions, remembered from one gate or sanitizer pass to the
// next. A tick asks the same questions of the same window and prep lines for every proposal, and
// the next tick asks them again of the same prep lines and of most of the same transcript; a
// result no pass has asked for in the last few is dropped when a pass ends.

#include "MivraAssistant/AssistantSuggestionPolicy.h"

#include <QHash>

namespace AssistantSuggestionPolicy::detail {
// The direct asks of the user in a window, in order, with their shapes.
QList<std::pair<AssistantUtterance, AskShape>>
directAsks(const QString &window, const std::optional<QString> &userName, bool allowUnnamed);
// What each claim token needs to find in a source's identity form (see aligns).
QStringList tokenCores(const QString &claim);
// `split` without remembering the result, for callers that remember their own.
QStringList splitUncached(const QString &text, const QString &pattern);
} // namespace AssistantSuggestionPolicy::detail

namespace AssistantPolicyMemo {

// A remembered result and the last pass that asked for it.
template <typename Value> struct Kept {
    Value value;
    quint32 pass = 0;
};

// Results unasked for this many passes are dropped (a tick makes two or three).
constexpr quint32 keptPasses = 8;

struct Tables {
    QHash<QString, Kept<QSet<QString>>> contentWords;
    QHash<QString, Kept<QString>> identity;
    QHash<QString, Kept<QStringList>> wordList;
    QHash<QString, Kept<std::optional<AskShape>>> askShape;
    QHash<QString, Kept<QList<AssistantUtterance>>> utterances;
    // The prep lines last read into intents (a gate pass reads the same shared list each time).
    std::optional<std::pair<QStringList, QList<AssistantPersonalIntent>>> lastIntents;
    QHash<QString, Kept<QStringList>> claimTokens;
    QHash<QString, Kept<QStringList>> sourceClauses;
    QHash<QString, Kept<QStringList>> sentences;
    QHash<QString, Kept<QStringList>> names;
    QHash<QString, Kept<QStringList>> details;
    QHash<QString, Kept<QSet<QString>>> sourceWords;
    QHash<QString, Kept<bool>> mentioned;
    QHash<QString, Kept<QString>> normalized;
    QHash<QString, Kept<QStringList>> split;
    QHash<QString, Kept<QStringList>> evidence;
    QHash<QString, Kept<QList<std::pair<AssistantUtterance, AskShape>>>> directAsks;
    // The pass in progress, counted from the thread's first.
    quint32 pass = 0;

    // Drops every result the last keptPasses passes did not ask for.
    void sweep();
};

// The tables of the pass in progress on this thread, or none outside a pass.
Tables *active();

// Opens a pass; nested scopes share the outermost one's.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    bool m_owner = false;
};

template <typename Value, typename Compute>
Value remembered(QHash<QString, Kept<Value>> Tables::*table, const QString &key, Compute compute)
{
    Tables *tables = active();
    if (!tables)
        return compute();
    QHash<QString, Kept<Value>> &map = tables->*table;
    if (const auto it = map.find(key); it != map.end()) {
        it->pass = tables->pass;
        return it->value;
    }
    Value value = compute();
    map.insert(key, {value, tables->pass});
    return value;
}

// A key made of two texts, for functions of two arguments; the first text's length keeps any
// two different pairs apart.
inline QString pairKey(const QString &a, const std::optional<QString> &b)
{
    return QString::number(a.size()) + QLatin1Char(b ? ':' : '!') + a + b.value_or(QString());
}

} // namespace AssistantPolicyMemo

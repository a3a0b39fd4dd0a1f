#pragma once

// Results of the policy's pure text functions, remembered for the length of one gate or sanitizer
// pass. A tick asks the same questions of the same window and prep lines for every proposal;
// nothing is kept once the outermost pass ends.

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

struct Tables {
    QHash<QString, QSet<QString>> contentWords;
    QHash<QString, QString> identity;
    QHash<QString, QStringList> wordList;
    QHash<QString, std::optional<AskShape>> askShape;
    QHash<QString, QList<AssistantUtterance>> utterances;
    // The prep lines last read into intents (a gate pass reads the same shared list each time).
    std::optional<std::pair<QStringList, QList<AssistantPersonalIntent>>> lastIntents;
    QHash<QString, QStringList> claimTokens;
    QHash<QString, QStringList> sourceClauses;
    QHash<QString, QStringList> sentences;
    QHash<QString, QStringList> names;
    QHash<QString, QStringList> details;
    QHash<QString, QSet<QString>> sourceWords;
    QHash<QString, bool> mentioned;
    QHash<QString, QString> normalized;
    QHash<QString, QStringList> split;
    QHash<QString, QStringList> evidence;
    QHash<QString, QList<std::pair<AssistantUtterance, AskShape>>> directAsks;
};

// The tables of the pass in progress on this thread, or none outside a pass.
Tables *active();

// Opens a pass; nested scopes share the outermost one's tables.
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
Value remembered(QHash<QString, Value> Tables::*table, const QString &key, Compute compute)
{
    Tables *tables = active();
    if (!tables)
        return compute();
    QHash<QString, Value> &map = tables->*table;
    const auto it = map.constFind(key);
    if (it != map.constEnd())
        return *it;
    Value value = compute();
    map.insert(key, value);
    return value;
}

// A key made of two texts, for functions of two arguments; the first text's length keeps any
// two different pairs apart.
inline QString pairKey(const QString &a, const std::optional<QString> &b)
{
    return QString::number(a.size()) + QLatin1Char(b ? ':' : '!') + a + b.value_or(QString());
}

} // namespace AssistantPolicyMemo

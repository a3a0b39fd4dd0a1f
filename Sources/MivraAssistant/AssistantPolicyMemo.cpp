#include "MivraAssistant/AssistantPolicyMemo.h"

#include <memory>

namespace AssistantPolicyMemo {

namespace {
// The thread's tables, kept between passes, and whether a pass is in progress.
thread_local std::unique_ptr<Tables> kept;
thread_local Tables *current = nullptr;

template <typename Value> void dropStale(QHash<QString, Kept<Value>> &map, quint32 pass)
{
    for (auto it = map.begin(); it != map.end();) {
        if (pass - it->pass >= keptPasses)
            it = map.erase(it);
        else
            ++it;
    }
}
} // namespace

void Tables::sweep()
{
    dropStale(contentWords, pass);
    dropStale(identity, pass);
    dropStale(wordList, pass);
    dropStale(askShape, pass);
    dropStale(utterances, pass);
    dropStale(claimTokens, pass);
    dropStale(sourceClauses, pass);
    dropStale(sentences, pass);
    dropStale(names, pass);
    dropStale(details, pass);
    dropStale(sourceWords, pass);
    dropStale(mentioned, pass);
    dropStale(normalized, pass);
    dropStale(split, pass);
    dropStale(evidence, pass);
    dropStale(directAsks, pass);
}

Tables *active()
{
    return current;
}

Scope::Scope()
{
    if (!current) {
        if (!kept)
            kept = std::make_unique<Tables>();
        current = kept.get();
        ++current->pass;
        m_owner = true;
    }
}

Scope::~Scope()
{
    if (m_owner) {
        current->sweep();
        current = nullptr;
    }
}

} // namespace AssistantPolicyMemo

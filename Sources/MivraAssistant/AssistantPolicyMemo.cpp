#include "MivraAssistant/AssistantPolicyMemo.h"

namespace AssistantPolicyMemo {

namespace {
thread_local Tables *current = nullptr;
} // namespace

Tables *active()
{
    return current;
}

Scope::Scope()
{
    if (!current) {
        current = new Tables;
        m_owner = true;
    }
}

Scope::~Scope()
{
    if (m_owner) {
        delete current;
        current = nullptr;
    }
}

} // namespace AssistantPolicyMemo

#pragma once

// The assistant's brains: one asynchronous step from a tick input to a finished output. The
// server brain and the on-device brain both implement it; a throw means the step failed and
// nothing of it applies.

#include "MivraAssistant/AssistantTickInput.h"
#include "MivraAssistant/AssistantTypes.h"

#include <QCoro/QCoroTask>
#include <exception>

class AssistantBrain {
public:
    virtual ~AssistantBrain() = default;
    virtual QCoro::Task<AssistantTickOutput> tick(AssistantTickInput input) = 0;
};

class AssistantBrainError : public std::exception {
public:
    enum class Kind {
        // The model's reply could not be turned into bytes for JSON decoding.
        unparseableResponse,
        // Declared for brains whose model is missing.
        modelNotInstalled,
    };
    explicit AssistantBrainError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char *what() const noexcept override
    {
        return m_kind == Kind::unparseableResponse ? "unparseable response" : "model not installed";
    }
    friend bool operator==(const AssistantBrainError &a, const AssistantBrainError &b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
};

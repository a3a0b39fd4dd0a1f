#pragma once

// The assistant brain that runs on the computer's own language model. Each attempt is a fresh
// conversation; when instructions and prompt overflow the model's context window it retries with
// the input reduced once, then twice, and rethrows the third overflow. The texts are written and
// the reply read and finished on the shared thread pool; the request is sent, and the result
// taken, on the caller's thread.

#include "MivraAssistantEngine/AssistantBrain.h"
#include "MivraAssistantEngine/OnDeviceLanguageModel.h"

#include <functional>
#include <memory>
#include <optional>

class FoundationModelsBrain : public AssistantBrain {
public:
    FoundationModelsBrain(std::optional<QString> userName, OnDeviceModelConfig config);

    // The configured model can serve requests now (set, on loopback, answering).
    static QCoro::Task<bool> isAvailable(OnDeviceModelConfig config);

    // Throws LanguageModelError, AssistantBrainError or AssistantPayloadError.
    QCoro::Task<AssistantTickOutput> tick(AssistantTickInput input) override;

    const std::optional<QString> &userName() const { return m_userName; }

    // Called on the thread that does each piece of a tick's pure work, as it starts (tests).
    void setWorkHook(std::function<void()> hook) { m_workHook = std::move(hook); }

private:
    const std::optional<QString> m_userName;
    // Shared with a tick in flight, which keeps it alive if the brain is dropped meanwhile.
    std::shared_ptr<OnDeviceLanguageModel> m_model;
    std::function<void()> m_workHook;
};

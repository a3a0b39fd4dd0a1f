#include "MivraAssistantEngine/FoundationModelsBrain.h"

#include "MivraAssistantEngine/AssistantPromptBuilder.h"

FoundationModelsBrain::FoundationModelsBrain(std::optional<QString> userName,
                                             OnDeviceModelConfig config)
    : m_userName(std::move(userName)), m_model(std::move(config))
{
}

QCoro::Task<bool> FoundationModelsBrain::isAvailable(OnDeviceModelConfig config)
{
    OnDeviceLanguageModel model(std::move(config));
    co_return co_await model.isAvailable();
}

QCoro::Task<AssistantTickOutput> FoundationModelsBrain::tick(AssistantTickInput input)
{
    int attempt = 0;
    AssistantTickInput current = input;
    for (;;) {
        std::exception_ptr overflow;
        try {
            const QString reply = co_await m_model.respond(
                AssistantPromptBuilder::instructions(m_userName, current.themeInstruction),
                AssistantPromptBuilder::prompt(current));
            co_return AssistantPromptBuilder::finalize(AssistantPromptBuilder::decode(reply),
                                                       current, m_userName);
        } catch (const LanguageModelError &error) {
            if (error.kind() != LanguageModelError::Kind::exceededContextWindowSize || attempt == 2)
                throw;
            overflow = std::current_exception();
        }
        // Reductions always start from the input the tick was given, never from the last one.
        const auto reduced = AssistantInputReducer::reduced(input, attempt + 1);
        if (!reduced)
            std::rethrow_exception(overflow);
        ++attempt;
        current = *reduced;
    }
}

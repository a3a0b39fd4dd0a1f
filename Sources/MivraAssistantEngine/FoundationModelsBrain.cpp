#include "MivraAssistantEngine/FoundationModelsBrain.h"

#include "MivraAssistantEngine/AssistantPromptBuilder.h"

FoundationModelsBrain::FoundationModelsBrain(std::optional<QString> userName,
                                             OnDeviceModelConfig config)
    : m_userName(std::move(userName)),
      m_model(std::make_shared<OnDeviceLanguageModel>(std::move(config)))
{
}

QCoro::Task<bool> FoundationModelsBrain::isAvailable(OnDeviceModelConfig config)
{
    OnDeviceLanguageModel model(std::move(config));
    co_return co_await model.isAvailable();
}

QCoro::Task<AssistantTickOutput> FoundationModelsBrain::tick(AssistantTickInput input)
{
    // Nothing of the brain is touched after a suspension: the name and model are held here.
    const std::optional<QString> userName = m_userName;
    const std::shared_ptr<OnDeviceLanguageModel> model = m_model;
    int attempt = 0;
    AssistantTickInput current = input;
    for (;;) {
        std::exception_ptr overflow;
        try {
            const QString reply = co_await model->respond(
                AssistantPromptBuilder::instructions(userName, current.themeInstruction),
                AssistantPromptBuilder::prompt(current));
            co_return AssistantPromptBuilder::finalize(AssistantPromptBuilder::decode(reply),
                                                       current, userName);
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

#pragma once

// The assistant's shared records and small state holders in one include.

#include "MivraAssistant/AssistantContextRecords.h"
#include "MivraAssistant/AssistantMeetingType.h"
#include "MivraAssistant/AssistantPrepContext.h"
#include "MivraAssistant/AssistantSeatProfile.h"
#include "MivraAssistant/AssistantText.h"
#include "MivraAssistant/AssistantTickInput.h"
#include "MivraAssistant/AssistantTrigger.h"
#include "MivraAssistant/AssistantTypes.h"

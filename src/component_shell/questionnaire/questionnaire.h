#pragma once
// The questionnaire binding family: typed question and answer data and the retained questionnaire
// that owns answers, validation and navigation. Its registration.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// QuestionnaireChoice, QuestionnaireItem, QuestionnaireInput, Questionnaire.
bool RegisterQuestionnaire(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

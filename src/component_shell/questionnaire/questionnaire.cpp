// The questionnaire family's descriptors. The family's construct and record functions are not
// built yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/questionnaire/questionnaire.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::questionnaire {

namespace {

using namespace catalogue;

constexpr auto kCommon = RecordCommonBehavior;

constexpr auto kChoiceRefusal = Unavailable<"QuestionnaireChoice">;
constexpr ArgumentDescriptor kValueLabel[] = {{"value", kString}, {"label", kString}};
constexpr ConstructorDescriptor kChoiceConstructors[] = {{"QuestionnaireChoice", S(kValueLabel), kChoiceRefusal}};
constexpr MethodDescriptor kChoiceMethods[] = {
    {"description", Str<"description">(), kDescriptionDoc, kChoiceRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
    {"default_selected", Bool<"default_selected">(), "Selects the choice before the user answers.", kChoiceRefusal},
};
constexpr ComponentDescriptor kChoice{"QuestionnaireChoice", S(kChoiceConstructors), S(kChoiceMethods),
                                      "Typed answer data for one questionnaire choice; style is rejected."};

constexpr auto kQuestionRefusal = Unavailable<"QuestionnaireItem">;
constexpr ArgumentDescriptor kNameLabel[] = {{"name", kString}, {"label", kString}};
constexpr ConstructorDescriptor kItemConstructors[] = {{"QuestionnaireItem", S(kNameLabel), kQuestionRefusal}};
constexpr MethodDescriptor kItemMethods[] = {
    {"description", Str<"description">(), kDescriptionDoc, kQuestionRefusal},
    {"required", Bool<"required">(), "Controls whether the question must be answered.", kQuestionRefusal},
    {"multiple", Bool<"multiple">(), "Controls whether several choices may be selected.", kQuestionRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
};
constexpr ComponentDescriptor kItem{
    "QuestionnaireItem", S(kItemConstructors), S(kItemMethods),
    "Typed data for one question, holding QuestionnaireChoice and QuestionnaireInput children; style is rejected."};

constexpr auto kInputRefusal = Unavailable<"QuestionnaireInput">;
constexpr ArgumentDescriptor kStateLabel[] = {{"state", State("InputState")}, {"label", kString}};
constexpr ConstructorDescriptor kInputConstructors[] = {{"QuestionnaireInput", S(kStateLabel), kInputRefusal}};
constexpr MethodDescriptor kInputMethods[] = {{"disabled", S(kDisabledArguments), kDisabledDoc, kCommon}};
constexpr ComponentDescriptor kInput{
    "QuestionnaireInput", S(kInputConstructors), S(kInputMethods),
    "Typed freeform-answer data for a question, backed by a retained InputState; style is rejected."};

constexpr auto kFlowRefusal = Unavailable<"Questionnaire">;
constexpr const char* kShortcutModes[] = {"letters", "numbers"};
constexpr ArgumentDescriptor kShortcuts[] = {{"mode", Literal(kShortcutModes)}};
constexpr ConstructorDescriptor kQuestionnaireConstructors[] = {{"Questionnaire", S(kIdArguments), kFlowRefusal}};
constexpr MethodDescriptor kQuestionnaireMethods[] = {
    {"shortcuts", S(kShortcuts), "Chooses whether choices are picked with letter or number keys.", kFlowRefusal}};
constexpr ComponentDescriptor kQuestionnaire{
    "Questionnaire", S(kQuestionnaireConstructors), S(kQuestionnaireMethods),
    "Native retained questionnaire keyed by a stable id: it owns answers, validation, navigation, focus and "
    "shortcuts, and renders progress, the active question and the navigation actions. Changing the questions "
    "rebuilds the flow."};

constexpr Item kItems[] = {C(kChoice), C(kItem), C(kInput), C(kQuestionnaire)};

}  // namespace

}  // namespace vorn::component_shell::questionnaire

namespace vorn::component_shell {

bool RegisterQuestionnaire(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(questionnaire::kItems));
}

}  // namespace vorn::component_shell

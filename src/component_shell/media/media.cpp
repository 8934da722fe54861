// The media family's descriptors. The family's state, construct and record functions are not
// built yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/media/media.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::media {

namespace {

using namespace catalogue;

constexpr ConstructorDescriptor kImageConstructors[] = {{"Image", Str<"path">(), Unavailable<"Image">}};
constexpr ComponentDescriptor kImage{
    "Image",
    S(kImageConstructors),
    {},
    "A local image loaded only from a relative path beneath the application asset root. URLs, absolute paths, "
    "traversal, and children are rejected; shell style is honored."};

// --- Editor ---

constexpr const char* kLanguages[] = {"rust", "json"};
constexpr ArgumentSchema kLanguage = Literal(kLanguages);
constexpr ArgumentSchema kOptionalLanguage = Optional(&kLanguage);
constexpr ArgumentDescriptor kEditorStateArguments[] = {{"initial_value", kString}, {"language", kOptionalLanguage}};
constexpr StateDescriptor kEditorState{"EditorState", "EditorState", S(kEditorStateArguments),
                                       "Retained source-editor state initialized with local text and a syntax "
                                       "language.",
                                       UnavailableState<"EditorState">};

constexpr auto kEditorRefusal = Unavailable<"Editor">;
constexpr ConstructorDescriptor kEditorConstructors[] = {{"Editor", StateArg<"EditorState">(), kEditorRefusal}};
constexpr MethodDescriptor kEditorMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"appearance", Bool<"appearance">(), "Controls whether the themed frame is drawn.", kEditorRefusal},
    {"bordered", Bool<"bordered">(), "Controls the editor border.", kEditorRefusal},
    {"readonly", Bool<"readonly">(), "Controls read-only mode.", kEditorRefusal},
    {"aria_label", Str<"label">(), kAccessibilityLabelDoc, kEditorRefusal},
};
constexpr ComponentDescriptor kEditor{
    "Editor", S(kEditorConstructors), S(kEditorMethods),
    "A retained native source editor. Shell style and common disabled state are honored; children are rejected."};

// --- Diff ---

constexpr const char* kDiffModes[] = {"unified", "split"};
constexpr ArgumentSchema kDiffMode = Literal(kDiffModes);
constexpr ArgumentSchema kOptionalDiffMode = Optional(&kDiffMode);
constexpr ArgumentDescriptor kDiffStateArguments[] = {{"patch", kString}, {"mode", kOptionalDiffMode}};
constexpr StateDescriptor kDiffState{"DiffState", "DiffState", S(kDiffStateArguments),
                                     "Retained readonly patch state parsed from unified or Git diff text, in unified "
                                     "or split mode.",
                                     UnavailableState<"DiffState">};

constexpr auto kDiffRefusal = Unavailable<"Diff">;
constexpr const char* kSeparators[] = {"metadata", "line_info", "simple"};
constexpr const char* kIndicators[] = {"signs", "bars", "none"};
constexpr ArgumentDescriptor kSeparator[] = {{"hunk_separator", Literal(kSeparators)}};
constexpr ArgumentDescriptor kIndicator[] = {{"change_indicator", Literal(kIndicators)}};
constexpr ConstructorDescriptor kDiffConstructors[] = {{"Diff", StateArg<"DiffState">(), kDiffRefusal}};
constexpr MethodDescriptor kDiffMethods[] = {
    {"line_number", Bool<"line_number">(), "Controls the line-number gutters.", kDiffRefusal},
    {"syntax_highlight", Bool<"syntax_highlight">(), "Controls syntax coloring of the changed files.", kDiffRefusal},
    {"header_visible", Bool<"header_visible">(), "Controls each file's header.", kDiffRefusal},
    {"change_background", Bool<"change_background">(), "Controls the background tint of changed lines.", kDiffRefusal},
    {"soft_wrap", Bool<"soft_wrap">(), "Controls wrapping of long lines.", kDiffRefusal},
    {"hunk_separator", S(kSeparator), "Chooses how the gaps between hunks are shown.", kDiffRefusal},
    {"change_indicator", S(kIndicator), "Chooses how changed lines are marked.", kDiffRefusal},
};
constexpr ComponentDescriptor kDiff{
    "Diff", S(kDiffConstructors), S(kDiffMethods),
    "A readonly patch viewer for one or more files. Shell style is honored; children are rejected."};

// --- WebView ---

constexpr auto kWebViewCallRefusal = UnavailableCall<"WebViewState">;
constexpr StateMethodDescriptor kWebViewStateMethods[] = {
    {"load_url", "(url: string): void", 0, kWebViewCallRefusal},
    {"url", "(): string", 1, kWebViewCallRefusal},
    {"back", "(): void", 0, kWebViewCallRefusal},
    {"forward", "(): void", 0, kWebViewCallRefusal},
    {"reload", "(): void", 0, kWebViewCallRefusal},
    {"set_zoom", "(zoom: number): void", 0, kWebViewCallRefusal},
    {"zoom", "(): number", 1, kWebViewCallRefusal},
    {"set_theme", "(theme: \"auto\" | \"light\" | \"dark\" | \"system\"): void", 0, kWebViewCallRefusal},
    {"evaluate_script", "(script: string): void", 0, kWebViewCallRefusal},
};
constexpr StateDescriptor kWebViewState{
    "WebViewState",
    "WebViewState",
    Str<"url">(),
    "A retained native web page loaded from an http or https URL. The application needs the network grant `fetch` "
    "would need to GET each page it shows. The page posts text to the script with `window.ipc.postMessage(text)`.",
    UnavailableState<"WebViewState">,
    S(kWebViewStateMethods)};

constexpr auto kWebViewRefusal = Unavailable<"WebView">;
constexpr ArgumentDescriptor kOnMessage[] = {{"listener", Callback("(message: string, cx: Context) => void")}};
constexpr ArgumentDescriptor kOnLoad[] = {{"listener", Callback("(url: string, cx: Context) => void")}};
constexpr ConstructorDescriptor kWebViewConstructors[] = {{"WebView", StateArg<"WebViewState">(), kWebViewRefusal}};
constexpr MethodDescriptor kWebViewMethods[] = {
    {"on_message", S(kOnMessage), "Reports each text the page posts with window.ipc.postMessage.", kWebViewRefusal},
    {"on_load", S(kOnLoad), "Reports the address of each page that finished loading.", kWebViewRefusal},
};
constexpr ComponentDescriptor kWebView{
    "WebView", S(kWebViewConstructors), S(kWebViewMethods),
    "Places a WebViewState's page in the layout. Shell style sizes it; children are rejected. The native page draws "
    "above VORN content it overlaps on Windows, and on Linux needs an X11 or XWayland window."};

constexpr Item kItems[] = {C(kImage), St(kEditorState),  C(kEditor), St(kDiffState),
                           C(kDiff),  St(kWebViewState), C(kWebView)};

}  // namespace

}  // namespace vorn::component_shell::media

namespace vorn::component_shell {

bool RegisterMediaImage(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(media::kItems), 0, 1));
}

bool RegisterMediaEditor(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(media::kItems), 1, 2));
}

bool RegisterMediaDiff(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(media::kItems), 3, 2));
}

bool RegisterMediaWebView(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(media::kItems), 5, 2));
}

bool RegisterMedia(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterMediaImage(registry, error) && RegisterMediaEditor(registry, error) &&
         RegisterMediaDiff(registry, error) && RegisterMediaWebView(registry, error);
}

}  // namespace vorn::component_shell

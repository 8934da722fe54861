// The media family's descriptors: Image, the editor and diff states with their components, and
// the web view state with its component, each state registered just before its component.

#include "component_shell/media/media.h"

#include "component_shell/media/media_parts.h"
#include "component_shell/media/webview.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::media {

namespace {

using namespace catalogue;

// The schema asks only for a string. The path rules are applied by image::Construct through
// AssetPath, so a refused path fails when the node is constructed, not when it is drawn.
constexpr ConstructorDescriptor kImageConstructors[] = {{"Image", Str<"path">(), image::Construct}};
// The empty braces are the method list: Image has no methods of its own, and its Materialize
// replays no ops.
constexpr ComponentDescriptor kImage{
    "Image",
    S(kImageConstructors),
    {},
    "A local image loaded only from a relative path beneath the application asset root. URLs, absolute paths, "
    "traversal, and children are rejected; shell style is honored.",
    image::Materialize};

// --- Editor ---

constexpr const char* kLanguages[] = {"rust", "json"};
// Must be a named constant at namespace scope, because the optional schema below keeps its
// address, and a constexpr pointer can only refer to an object with static storage.
constexpr ArgumentSchema kLanguage = Literal(kLanguages);
constexpr ArgumentSchema kOptionalLanguage = Optional(&kLanguage);
// NewEditorState checks for exactly two arguments in this order, with the second of optional kind.
// Adding, removing or swapping an entry here means changing that check too.
constexpr ArgumentDescriptor kEditorStateArguments[] = {{"initial_value", kString}, {"language", kOptionalLanguage}};
constexpr StateDescriptor kEditorState{"EditorState", "EditorState", S(kEditorStateArguments),
                                       "Retained source-editor state initialized with local text and a syntax "
                                       "language.",
                                       editor::NewEditorState};

// The state name given to StateArg is the one kEditorState registers and the one editor::Construct
// and Materialize pass on, so a rename has to reach all of them.
constexpr ConstructorDescriptor kEditorConstructors[] = {{"Editor", StateArg<"EditorState">(), editor::Construct}};
// All rows but the first record an op that editor::Materialize replays. The disabled row goes to
// the shared recorder instead, and its result reaches the editor as request->disabled.
constexpr MethodDescriptor kEditorMethods[] = {
    {"disabled", S(kDisabledArguments), "Disables the editor.", RecordCommonBehavior},
    {"appearance", Bool<"appearance">(), "Controls the editor appearance.",
     editor::RecordBool<text_editing::OpAppearance>},
    {"bordered", Bool<"bordered">(), "Controls the editor border.", editor::RecordBool<text_editing::OpBordered>},
    {"readonly", Bool<"readonly">(), "Controls read-only mode.", editor::RecordBool<text_editing::OpReadonly>},
    {"aria_label", Str<"label">(), "Sets the editor accessibility label.", editor::RecordAriaLabel},
};
constexpr ComponentDescriptor kEditor{
    "Editor", S(kEditorConstructors), S(kEditorMethods),
    "A retained native source editor. Shell style and common disabled state are honored; children are rejected.",
    editor::Materialize};

// --- Diff ---

constexpr const char* kDiffModes[] = {"unified", "split"};
// Like kLanguage, this needs static storage because the optional schema on the next line points at
// it. The order of the modes carries no meaning, as NewDiffState compares their text.
constexpr ArgumentSchema kDiffMode = Literal(kDiffModes);
constexpr ArgumentSchema kOptionalDiffMode = Optional(&kDiffMode);
// Matches the two arguments NewDiffState insists on: the patch as a string, then the mode as an
// optional that is empty when the script leaves it out.
constexpr ArgumentDescriptor kDiffStateArguments[] = {{"patch", kString}, {"mode", kOptionalDiffMode}};
constexpr StateDescriptor kDiffState{"DiffState", "DiffState", S(kDiffStateArguments),
                                     "Retained readonly patch state parsed from unified or Git diff text, in unified "
                                     "or split mode.",
                                     diff::NewDiffState};

// These words and those in diff::RecordSeparator are separate lists that must hold the same
// spellings. The stored index comes from the recorder's list, not this one, so a word added only
// here would still be refused there.
constexpr const char* kSeparators[] = {"metadata", "line_info", "simple"};
// Paired in the same way with the list in diff::RecordIndicator, whose order decides the stored
// value.
constexpr const char* kIndicators[] = {"signs", "bars", "none"};
constexpr ArgumentDescriptor kSeparator[] = {{"hunk_separator", Literal(kSeparators)}};
constexpr ArgumentDescriptor kIndicator[] = {{"change_indicator", Literal(kIndicators)}};
constexpr ConstructorDescriptor kDiffConstructors[] = {{"Diff", StateArg<"DiffState">(), diff::Construct}};
// A new boolean option takes a row here plus, in the Diff binding, an op kind, a name in
// kBoolNames, an explicit instantiation and a case in Materialize. The last two rows take a
// literal and have recorders of their own, which turn the word into an index.
constexpr MethodDescriptor kDiffMethods[] = {
    {"line_number", Bool<"line_number">(), "Shows line numbers.", diff::RecordBool<diff::OpLineNumber>},
    {"syntax_highlight", Bool<"syntax_highlight">(), "Emphasizes syntax.", diff::RecordBool<diff::OpSyntaxHighlight>},
    {"header_visible", Bool<"header_visible">(), "Shows a header above each file.",
     diff::RecordBool<diff::OpHeaderVisible>},
    {"change_background", Bool<"change_background">(), "Tints changed lines.",
     diff::RecordBool<diff::OpChangeBackground>},
    {"soft_wrap", Bool<"soft_wrap">(), "Wraps long lines at the column width.", diff::RecordBool<diff::OpSoftWrap>},
    {"hunk_separator", S(kSeparator), "Marks the start of each hunk.", diff::RecordSeparator},
    {"change_indicator", S(kIndicator), "Marks changed lines beside the code.", diff::RecordIndicator},
};
constexpr ComponentDescriptor kDiff{
    "Diff", S(kDiffConstructors), S(kDiffMethods),
    "A readonly patch viewer for one or more files. Shell style is honored; children are rejected.", diff::Materialize};

// --- WebView ---

constexpr StateMethodDescriptor kWebViewStateMethods[] = {
    {"load_url", "(url: string): void", 0, webview::LoadUrl},
    {"url", "(): string", 1, webview::Url},
    {"back", "(): void", 0, webview::Back},
    {"forward", "(): void", 0, webview::Forward},
    {"reload", "(): void", 0, webview::Reload},
    {"set_zoom", "(zoom: number): void", 0, webview::SetZoom},
    {"zoom", "(): number", 1, webview::Zoom},
    {"set_theme", "(theme: \"auto\" | \"light\" | \"dark\" | \"system\"): void", 0, webview::SetTheme},
    {"evaluate_script", "(script: string): void", 0, webview::EvaluateScript},
};
// The only state of this family with a method list, passed as the last field; the editor and diff
// states end at their constructor function.
constexpr StateDescriptor kWebViewState{
    "WebViewState",
    "WebViewState",
    Str<"url">(),
    "A retained native web page loaded from an http or https URL. The application needs the network grant `fetch` "
    "would need to GET each page it shows. The page posts text to the script with `window.ipc.postMessage(text)`.",
    webview::NewWebViewState,
    S(kWebViewStateMethods)};

// Both listeners take one string and the context, but the string differs: the text the page posted
// for on_message, the URL of the loaded document for on_load.
constexpr ArgumentDescriptor kOnMessage[] = {{"listener", Callback("(message: string, cx: Context) => void")}};
constexpr ArgumentDescriptor kOnLoad[] = {{"listener", Callback("(url: string, cx: Context) => void")}};
constexpr ConstructorDescriptor kWebViewConstructors[] = {{"WebView", StateArg<"WebViewState">(), webview::Construct}};
// The listeners sit on the component, not on the state, so a script attaches them to the WebView
// node that shows the page.
constexpr MethodDescriptor kWebViewMethods[] = {
    {"on_message", S(kOnMessage), "Receives the text a page sends with `window.ipc.postMessage(text)`.",
     webview::RecordMessage},
    {"on_load", S(kOnLoad),
     "Receives the URL of each document that finishes loading, whether the script or the page navigated.",
     webview::RecordLoad},
};
constexpr ComponentDescriptor kWebView{
    "WebView", S(kWebViewConstructors), S(kWebViewMethods),
    "Places a WebViewState's page in the layout. Shell style sizes it; children are rejected. The native page draws "
    "above VORN content it overlaps on Windows, and on Linux needs an X11 or XWayland window.",
    webview::Materialize};

// The registration functions below pick entries by position: 0 is Image, 1 and 2 the editor pair,
// 3 and 4 the diff pair, 5 and 6 the web view pair. Inserting or moving an entry shifts every
// later range, so the numbers passed to Part must be changed with it.
constexpr Item kItems[] = {C(kImage), St(kEditorState),  C(kEditor), St(kDiffState),
                           C(kDiff),  St(kWebViewState), C(kWebView)};

}  // namespace

}  // namespace vorn::component_shell::media

namespace vorn::component_shell {

// Part takes a first index and a length, so 0 and 1 select Image alone, which has no state to go
// with it.
bool RegisterMediaImage(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(media::kItems), 0, 1));
}

// Starts at 1 and takes two entries, so EditorState goes in before Editor, whose constructor names
// it.
bool RegisterMediaEditor(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(media::kItems), 1, 2));
}

// Entries 3 and 4, DiffState and then Diff.
bool RegisterMediaDiff(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(media::kItems), 3, 2));
}

// Entries 5 and 6, the end of the table; an item appended after them would be registered by none
// of these ranges.
bool RegisterMediaWebView(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(media::kItems), 5, 2));
}

// Runs the partial registrations in table order and stops at the first that returns false, leaving
// its error for the caller. Parts that had already succeeded are not undone here. A new part has
// to be added to this chain as well, or the full registration leaves it out.
bool RegisterMedia(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterMediaImage(registry, error) && RegisterMediaEditor(registry, error) &&
         RegisterMediaDiff(registry, error) && RegisterMediaWebView(registry, error);
}

}  // namespace vorn::component_shell

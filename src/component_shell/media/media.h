#pragma once
// The media binding family: local images, the retained source editor, the readonly diff viewer
// and the native web view. Its registration and one partial registration per component.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// Image, EditorState, Editor, DiffState, Diff, WebViewState, WebView: each state just before the
// component that takes it.
bool RegisterMedia(shell::ComponentRegistry* registry, shell::RegistryError* error);
// Image.
bool RegisterMediaImage(shell::ComponentRegistry* registry, shell::RegistryError* error);
// EditorState, Editor.
bool RegisterMediaEditor(shell::ComponentRegistry* registry, shell::RegistryError* error);
// DiffState, Diff.
bool RegisterMediaDiff(shell::ComponentRegistry* registry, shell::RegistryError* error);
// WebViewState, WebView.
bool RegisterMediaWebView(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

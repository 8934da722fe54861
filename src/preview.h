#pragma once
// The preview panel under the file list: previews of the selected file and its facts.

// Frees the preview caches at shut-down.
void PreviewShutdown();

#pragma once
// The small reader of package manifests (YAML of a regular shape) that the Winget place's preview
// uses, and the comparison of package version strings that decides whether an upgrade exists.
// There is no document model: every question scans the text again. Results live in the calling
// thread's temp arena or are slices of the input; nothing keeps state.
//
//   YamlValueTemp ── find "key:" at an indent ── style of the first part ── continuation lines
//   YamlItemsTemp ── the block sequence under a top-level key, items re-indented to 2 (at most 16)
//   YamlLabeledTemp / YamlTagsTemp ── lists joined for the preview

#include "vorn/base/str.h"

// The most items a block sequence gives (a caller's array has room for this many).
constexpr int kYamlMaxItems = 16;

// The scalar value of "key:" on the first line indented by exactly indent spaces; empty when
// absent (or when nothing follows the colon on that line).
base::Str YamlValueTemp(base::Str text, base::Str key, int indent);
// The items of the block sequence under the unindented line "key:", each with its dash turned into
// a space so that its keys stand at indent 2; at most room (and at most 16) are written.
int YamlItemsTemp(base::Str text, base::Str key, base::Str* items, int room);
// One "label: url" line per item of the sequence under listKey (the URL read from fallbackKey when
// empty and fallbackKey is given; an item with only one of them gives that one), joined with
// newlines.
base::Str YamlLabeledTemp(base::Str text, base::Str listKey, base::Str labelKey, base::Str urlKey,
                          base::Str fallbackKey);
// The escapes of a double-quoted scalar resolved.
base::Str YamlUnescapeTemp(base::Str text);
// The entries of the top-level "Tags:" list joined with ", "; empty when there is none.
base::Str YamlTagsTemp(base::Str text);

// -1 when version a is before b, 0 when they are equal, 1 when a is after b: segments split at
// "." compare as numbers when both are digits or empty, else as text without ASCII case.
int WingetVersionCompare(base::Str a, base::Str b);

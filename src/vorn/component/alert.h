#pragma once
// The alert: a message box in one of five variants with an icon, an optional title, a plain,
// markdown or custom body and an optional close control; as a banner a flat strip without a title
// or rounded corners.
//
//   Alert::New / Info / Success / Warning / Error ── setters ── IntoEl ── colours of the variant
//     ── metrics of the size ── root (alert role) ── body row: icon box, column (title, content or
//     message as text view or wrapping text) ── close control ("alert-close") when listened to

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

enum AlertVariant : u8 { AlertDefault = 0, AlertInfo = 1, AlertSuccess = 2, AlertWarning = 3, AlertError = 4 };

// Without a frame arena the builder is on the heap and freed by IntoEl. Texts are held by
// reference.
struct Alert {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  u8 variant = AlertDefault;
  IconName icon = IconInfo;
  base::Str title{};
  base::Str message{};
  bool markdown = false;
  El* content = nullptr;  // replaces the message
  UiSize size = UiSize::Medium();
  bool banner = false;
  bool visible = true;
  Listener onClose{};

  static Alert* New(Ctx* ctx, base::Str id, base::Str message);
  static Alert* Info(Ctx* ctx, base::Str id, base::Str message);
  static Alert* Success(Ctx* ctx, base::Str id, base::Str message);
  static Alert* Warning(Ctx* ctx, base::Str id, base::Str message);
  static Alert* Error(Ctx* ctx, base::Str id, base::Str message);
  Alert* Title(base::Str text);
  Alert* Icon(IconName name);
  // The message as markdown, rendered by a text view whose links open web and mail targets only.
  Alert* Markdown(bool on);
  Alert* Content(El* el);
  Alert* Banner();
  Alert* Visible(bool on);
  Alert* OnClose(Listener l);
  Alert* WithSize(UiSize s);
  El* IntoEl();
};

}  // namespace vorn::component

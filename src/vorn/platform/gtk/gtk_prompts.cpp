// Prompts on GTK: a GtkMessageDialog modal to the prompt's window, shown from a posted
// main-thread task. Level 1 is information, 2 an error, anything else a warning. Every prompt
// button is a plain-label button answering its index. The keyboard follows PromptKeyRules: the
// focus starts on its button, and Escape and Return answer theirs whichever button has the focus
// (Space presses the focused one). The backend holds each request it took until the dialog
// answers (PromptFinish); a closing window aborts its dialogs with -1001, which finds the
// request already answered with -1 and only frees it.

#include <vector>

#include "vorn/base/exec.h"
#include "vorn/platform/gtk/gtk_app_internal.h"
#include "vorn/runtime/prompts.h"

namespace vorn {

namespace {

constexpr int kAbortAnswer = -1001;

struct HeldPrompt {
  PromptRequest* request;
  GtkWidget* dialog;  // null until the posted task shows it
};

std::vector<HeldPrompt> gHeld;

HeldPrompt* Find(const PromptRequest* r) {
  for (HeldPrompt& h : gHeld) {
    if (h.request == r) return &h;
  }
  return nullptr;
}

GtkMessageType TypeOf(PromptLevel level) {
  if (level == 1) return GTK_MESSAGE_INFO;
  if (level == 2) return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_WARNING;
}

// The dialog is gone: whatever has not answered yet answers now.
void FinishPrompt(PromptRequest* r, int answer) {
  HeldPrompt* h = Find(r);
  if (!h) return;
  GtkWidget* dialog = h->dialog;
  h->dialog = nullptr;
  if (dialog) gtk_widget_destroy(dialog);
  PromptFinish(r, answer < 0 ? -1 : answer);  // forgets the request and frees it
}

void OnResponse(GtkDialog*, gint response, gpointer r) { FinishPrompt(static_cast<PromptRequest*>(r), response); }

void OnDialogDestroy(GtkWidget*, gpointer r) {
  HeldPrompt* h = Find(static_cast<PromptRequest*>(r));
  if (!h || !h->dialog) return;  // answered already
  h->dialog = nullptr;
  PromptFinish(static_cast<PromptRequest*>(r), -1);
}

gboolean OnKey(GtkWidget* dialog, GdkEventKey* event, gpointer r) {
  PromptKeys keys = PromptKeyRules(static_cast<PromptRequest*>(r));
  int answer = -1;
  if (event->keyval == GDK_KEY_Escape) {
    answer = keys.escape;
    if (answer < 0) return FALSE;  // the dialog's own close answers -1
  } else if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
    answer = keys.ret;
    if (answer < 0) return TRUE;  // no button takes Return; the focused one does not either
  } else {
    return FALSE;
  }
  gtk_dialog_response(GTK_DIALOG(dialog), answer);
  return TRUE;
}

GtkWidget* MakeDialog(GtkWin* gw, PromptRequest* r) {
  std::string title = GtkValidText(r->title, r->titleLen);
  GtkWidget* dialog =
      gtk_message_dialog_new(GTK_WINDOW(gw->window), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             TypeOf(r->level), GTK_BUTTONS_NONE, "%s", title.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());  // what window lists and readers name it by
  if (r->messageLen > 0) {
    std::string message = GtkValidText(r->message, r->messageLen);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", message.c_str());
  }
  PromptKeys keys = PromptKeyRules(r);
  for (int i = 0; i < r->buttonCount; i++) {
    std::string label = GtkValidText(r->buttons[i].label, r->buttons[i].labelLen);
    GtkWidget* button = gtk_button_new_with_label(label.c_str());  // no mnemonic: '_' shows as typed
    gtk_widget_set_can_default(button, TRUE);
    gtk_dialog_add_action_widget(GTK_DIALOG(dialog), button, i);
  }
  // The Return button looks like the default one.
  if (keys.ret >= 0) gtk_dialog_set_default_response(GTK_DIALOG(dialog), keys.ret);
  return dialog;
}

// The posted presentation: the window may have closed since the prompt was asked.
void PromptRun(PromptRequest* r) {
  HeldPrompt* h = Find(r);
  if (!h) return;
  GtkWin* gw = r->window ? GtkWinOf(r->window) : nullptr;
  if (!gw) {
    PromptFinish(r, -1);
    return;
  }
  GtkWidget* dialog = MakeDialog(gw, r);
  h->dialog = dialog;
  g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), r);
  g_signal_connect(dialog, "destroy", G_CALLBACK(OnDialogDestroy), r);
  g_signal_connect(dialog, "key-press-event", G_CALLBACK(OnKey), r);
  gtk_widget_show_all(dialog);
  PromptKeys keys = PromptKeyRules(r);
  if (keys.focus >= 0) {
    if (GtkWidget* b = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), keys.focus)) gtk_widget_grab_focus(b);
  }
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace

bool GtkWindowPrompt(Window* w, PromptRequest* r) {
  if (!GtkWinOf(w) || !r) return false;
  gHeld.push_back(HeldPrompt{r, nullptr});
  ExecPost(base::MakeFunc0(&PromptRun, r));
  return true;
}

bool GtkPromptHeld(const PromptRequest* r) { return Find(r) != nullptr; }

void GtkPromptForget(PromptRequest* r) {
  for (size_t i = 0; i < gHeld.size(); i++) {
    if (gHeld[i].request != r) continue;
    GtkWidget* dialog = gHeld[i].dialog;
    gHeld.erase(gHeld.begin() + long(i));
    if (dialog) gtk_widget_destroy(dialog);
    return;
  }
}

void GtkPromptAbort(Window*, PromptRequest* r) {
  HeldPrompt* h = Find(r);
  if (h && h->dialog) gtk_dialog_response(GTK_DIALOG(h->dialog), kAbortAnswer);
}

}  // namespace vorn

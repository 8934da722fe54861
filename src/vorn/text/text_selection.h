#pragma once
// The records of the window-wide text selection and its participants. A window keeps one
// selection (WindowSelection, runtime_services.h) whose ends are offsets into the frame's text
// hits; a participant is an entity behind a TextSelectionHandle that lays out its own text,
// registers every frame and receives the part of the selection that covers it.
//
//   frame ── TextSelectionLayer::New (stamps the layer frame)
//        ── element ── TextSelectionHandle::Register ── ComputeParticipantSnapshot ── event pending
//   selection change ── WindowSelectionPublish ── changed events ── UpdateRuns ── selected text

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct El;
struct TextLayout;
struct Window;
struct WindowSelection;

// What copying produces: plain text, the markdown source, or the source only when the range
// crosses style runs or atoms.
enum SelectionFormat : u8 { SelectionPlain = 0, SelectionSource = 1, SelectionAuto = 2 };

using TextSelectionContentKey = u64;

// One id per selection scope, from a process-wide counter that starts at 1 and skips 0.
struct TextSelectionScopeId {
  u64 value = 0;

  static TextSelectionScopeId New();
  // The key the text hits of the scope carry: the low 31 bits.
  int Key() const { return int(value & 0x7fffffffu); }
};

struct TextSelectionEndpoint {
  EntityId participant;
  base::PointF point;  // in the participant's content coordinates
  TextSelectionContentKey contentKey = 0;
  bool participantValid = false;
  bool hasContentKey = false;

  static TextSelectionEndpoint New(EntityId participant, base::PointF point);
  static TextSelectionEndpoint At(base::PointF point);
  TextSelectionEndpoint WithContentKey(TextSelectionContentKey key) const;
};

struct TextSelectionWindowPoints {
  f32 anchorX = 0, anchorY = 0, focusX = 0, focusY = 0;
};

// How the selection meets one participant.
enum TextSelectionCoverage : u8 {
  CoverageBothEnds = 0,    // anchor and focus lie in it
  CoverageEndsHere = 1,    // comes from before it and ends in it
  CoverageStartsHere = 2,  // starts in it and continues after it
  CoverageWhole = 3,       // passes through all of it
};

struct TextSelectionSnapshot {
  TextSelectionEndpoint start;  // the anchor's end
  TextSelectionEndpoint end;    // the focus's end
  TextSelectionWindowPoints windowPoints;
  u8 coverage = CoverageBothEnds;
  u8 selecting = 0;
  u8 hasWindowPoints = 0;

  static TextSelectionSnapshot New(TextSelectionEndpoint start, TextSelectionEndpoint end);
  TextSelectionSnapshot WithSelecting(bool on) const;
  TextSelectionSnapshot WithWindowPoints(TextSelectionWindowPoints points) const;
  TextSelectionSnapshot WithCoverage(TextSelectionCoverage coverage) const;
};

struct TextSelectionRegistration {
  Bounds bounds;         // visible bounds, window coordinates
  Bounds contentBounds;  // the whole content; larger than the bounds when it scrolls
  base::PointF scrollOffset;
  TextSelectionScopeId scope;
  u64 documentOrder = 0;
  const Bounds* textBounds = nullptr;  // its lines or runs, optional
  int textBoundsCount = 0;             // never negative
  bool selfScroll = false;

  static TextSelectionRegistration New(Bounds bounds, Bounds contentBounds);
  TextSelectionRegistration WithScrollOffset(base::PointF offset) const;
  TextSelectionRegistration WithScope(TextSelectionScopeId scope) const;
  TextSelectionRegistration WithDocumentOrder(u64 order) const;
  TextSelectionRegistration WithTextBounds(const Bounds* bounds, int count) const;
  TextSelectionRegistration WithSelfScroll(bool on) const;
};

// One run of a participant's text; bounds give its origin and line height in window coordinates.
struct TextSelectionRun {
  u64 documentOrder = 0;
  base::Str text;
  TextLayout* layout = nullptr;  // reference counted
  Bounds bounds;

  static TextSelectionRun New(base::Str text, TextLayout* layout, Bounds bounds);
  TextSelectionRun WithDocumentOrder(u64 order) const;
};

struct TextSelectionRunRange {
  int start = 0, end = 0;
  bool selected = false;
};

// One range per run; the caller owns (and frees) the vector.
struct TextSelectionRunRanges {
  base::Vec<TextSelectionRunRange> ranges;
  bool hasSnapshot = false;
};

enum TextSelectionEventKind : u8 { TextSelectionChanged = 0, TextSelectionAutoscroll = 1, TextSelectionDropped = 2 };

struct TextSelectionEvent {
  u8 kind = TextSelectionChanged;
  TextSelectionSnapshot snapshot;
  f32 autoscrollDelta = 0;
  bool hasSelection = false;
  bool autoscrollActive = false;
};

// For elements that track their own selection gesture.
struct TextSelectionGesture {
  u8 active = 0;
  u8 publishes = 0;
};

void TextSelectionBegin(TextSelectionGesture* g, bool publishes);
void TextSelectionExtend(TextSelectionGesture* g, bool publishes);
void TextSelectionEnd(TextSelectionGesture* g);
bool TextSelectionPublishes(const TextSelectionGesture* g);
void TextSelectionClear(TextSelectionGesture* g);

using TextSelectionFocusFn = void (*)(void* context, Window* window, App* app);
using TextSelectionClearFn = void (*)(void* context, App* app);
using TextSelectionCopyFn = int (*)(void* context, App* app, char* buffer, int capacity);
using TextSelectionResolveFn = bool (*)(void* context, base::PointF local, const App* app,
                                        TextSelectionContentKey* out);

// A participant: an entity whose drop releases its run layouts and texts.
struct TextSelectionParticipantState {
  EntityId self;
  base::Str fallbackCopyText;  // heap, NUL-terminated
  base::Str cachedSelectedText;
  base::Vec<TextSelectionRun> runs;
  base::Vec<Bounds> textBounds;
  TextSelectionRegistration registration;  // its text bounds point into the vector above
  Window* window = nullptr;                // null once pruned
  TextSelectionSnapshot snapshot;
  u8 hasSnapshot = 0;
  u8 eventPending = 0;
  u8 localSelection = 0;
  u8 registered = 0;
  u8 cachedTextValid = 0;
  u64 registeredFrame = 0;
  TextSelectionFocusFn focus = nullptr;
  void* focusContext = nullptr;
  TextSelectionClearFn clear = nullptr;
  void* clearContext = nullptr;
  TextSelectionCopyFn copy = nullptr;
  void* copyContext = nullptr;
  TextSelectionResolveFn resolve = nullptr;
  void* resolveContext = nullptr;

  TextSelectionParticipantState() = default;
  TextSelectionParticipantState(const TextSelectionParticipantState&) = delete;
  TextSelectionParticipantState& operator=(const TextSelectionParticipantState&) = delete;
  ~TextSelectionParticipantState();

  // Asks for a redraw of the window on a changed event; other kinds are ignored.
  static void Refresh(TextSelectionParticipantState* self, Ctx* ctx, const TextSelectionEvent* event);
};

// The handle of a participant. Every operation on a handle whose entity is gone, or with a null
// application, does nothing and answers false, null or an empty result.
struct TextSelectionHandle {
  Entity<TextSelectionParticipantState> entity;

  static TextSelectionHandle New(base::Str fallbackCopyText, App* app);
  void Register(TextSelectionRegistration registration, Window* window, App* app) const;
  TextSelectionRunRanges UpdateRuns(const TextSelectionRun* runs, int count, App* app) const;
  bool Snapshot(const App* app, TextSelectionSnapshot* out) const;
  void SetFallbackCopyText(base::Str text, App* app) const;
  void SetLocalSelection(bool on, App* app) const;
  bool HasLocalSelection(const App* app) const;
  void FocusWith(TextSelectionFocusFn fn, void* context, App* app) const;
  void ClearWith(TextSelectionClearFn fn, void* context, App* app) const;
  void CopyWith(TextSelectionCopyFn fn, void* context, App* app) const;
  void ResolveContentKeyWith(TextSelectionResolveFn fn, void* context, App* app) const;
  int RefreshWindowOnChange(App* app) const;
};

void TextSelectionHandleSetSnapshot(const TextSelectionHandle& handle, App* app,
                                    const TextSelectionSnapshot* snapshotOrNull);

// --- The window's selection record ---

WindowSelection* WindowSelectionOf(Window* w);
// True when the window's selection layer element was built for the frame being built.
bool WindowSelectionLayerLive(const Window* w);
bool AwaitingSelectionReflow(const WindowSelection* s);

// --- Scopes ---

El* TextSelectionScope(El* el, TextSelectionScopeId id);

// Pushes a scope id on the window's scope stack for its lifetime; nothing for a null window.
struct TextSelectionScopeGuard {
  Window* window = nullptr;
  TextSelectionScopeGuard(Window* w, TextSelectionScopeId id);
  ~TextSelectionScopeGuard();
  TextSelectionScopeGuard(const TextSelectionScopeGuard&) = delete;
  TextSelectionScopeGuard& operator=(const TextSelectionScopeGuard&) = delete;
};

bool CurrentTextSelectionScope(const Window* w, TextSelectionScopeId* out);

namespace TextSelection {
// Makes the id the selection's scope (clearing the selection first when it changes) and publishes.
void ActivateScope(TextSelectionScopeId id, Window* w, App* app);
// A plain div with the element id; a non-zero click id becomes its click and focus id.
El* New(Ctx* ctx, base::Str id, int clickId);
}  // namespace TextSelection

// --- Participant machinery of the gestures, copy and reflow ---

TextSelectionParticipantState* ParticipantAt(Window* w, base::PointF point, EntityId* out);
bool ComputeParticipantSnapshot(TextSelectionParticipantState* p, App* app, TextSelectionSnapshot* out);
bool ParticipantSnapshotSame(const TextSelectionParticipantState* p, bool has, const TextSelectionSnapshot& snapshot);
TextSelectionEndpoint ParticipantEndpoint(const TextSelectionRegistration& registration,
                                          TextSelectionResolveFn resolver, void* context, EntityId participant,
                                          base::PointF windowPoint, const App* app);
// 0 outside the band between the two points' lines, 1 whole, 2 partial.
int TextSelectionBandFor(f32 top, f32 bottom, base::PointF a, base::PointF b);
TextSelectionRunRanges TextSelectionProjectRanges(const TextSelectionSnapshot* snapshot, const TextSelectionRun* runs,
                                                  int count);
void ParticipantDropSelection(Window* w, TextSelectionParticipantState* p, Entity<TextSelectionParticipantState> id);

}  // namespace vorn

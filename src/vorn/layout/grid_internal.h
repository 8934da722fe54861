// Records and steps shared by the files of grid layout: templates and the explicit grid
// (grid_template.cpp), the named-line resolver (grid_names.cpp), line conversions
// (grid_lines.cpp), the occupancy matrix (grid_occupancy.cpp), item placement
// (grid_placement.cpp), track lists and item areas (grid_tracks.cpp) and alignment
// (grid_align.cpp). Everything here lives for one grid layout call. Lines are kept within
// +-10000 and spans within 10000 per axis, so every count fits its 16-bit field.
#pragma once

#include "vorn/layout/grid.h"
#include "vorn/layout/layout.h"

namespace taffy {

// --- Limits ---
constexpr int kGridMaxLines = 10000;          // lines per axis on either side of line 0
constexpr int kGridMaxSpan = 10000;           // tracks an item may span
constexpr int kGridMaxCandidate = 32767;      // the end of a placement candidate
constexpr int kGridDenseCellLimit = 4000000;  // past this many cells the matrix keeps areas only

using MinTrackSizingFunction = CompactLength;
using MaxTrackSizingFunction = CompactLength;

// --- Track lists (gutter, track, gutter, ..., gutter) ---
struct GridTrack {
  uint8_t kind = 0;  // 0 track, 1 gutter
  bool is_collapsed = false;
  MinTrackSizingFunction min_track_sizing_function;
  MaxTrackSizingFunction max_track_sizing_function;
  float offset = 0;
  float base_size = 0;
  float growth_limit = 0;
  float content_alignment_adjustment = 0;
  float item_incurred_increase = 0;
  float base_size_planned_increase = 0;
  float growth_limit_planned_increase = 0;
  bool infinitely_growable = false;
  float fit_content_limit = 0;
};
using GridTrackList = base::Vec<GridTrack>;

void PushGridTrack(GridTrackList* list, CompactLength min, CompactLength max);
void PushGridGutter(GridTrackList* list, LengthPercentage gap);
void CollapseGridTrack(GridTrack* track);

// --- Items ---
enum class AbstractAxis : uint8_t { Inline = 0, Block = 1 };
enum class TrackSizeEstimate : uint8_t { MaxSizingFunction = 0, BaseSize = 1 };

struct GridItem {
  NodeId node = 0;
  uint16_t source_order = 0;
  LineOzl row, column;
  bool is_compressible_replaced = false;
  bool is_replaced = false;
  OverflowXY overflow;
  BoxSizing box_sizing = BoxSizing::BorderBox;
  SizeDim size, min_size, max_size;
  float aspect_ratio = Unset();
  RectLp padding, border;
  RectLpa margin;
  AlignItems align_self;
  AlignItems justify_self;
  float baseline = Unset();
  float baseline_shim = 0;
  uint16_t row_indexes[2] = {0, 0};
  uint16_t column_indexes[2] = {0, 0};
  bool crosses_flexible_row = false, crosses_flexible_column = false;
  bool crosses_intrinsic_row = false, crosses_intrinsic_column = false;
  float available_space_cache[2] = {Unset(), Unset()};
  bool has_available_space_cache = false;
  float min_content_contribution_cache[2] = {Unset(), Unset()};
  float minimum_contribution_cache[2] = {Unset(), Unset()};
  float max_content_contribution_cache[2] = {Unset(), Unset()};
  float y_position = 0, height = 0;
  uint32_t candidate_start = 0, candidate_count = 0;
};

// The size of the area an item spans: (width, height); unset where it is not known yet.
base::SizeF ItemGridAreaSize(const GridItem& item, AbstractAxis axis, const GridTrackList& tracks,
                             const GridTrackList& otherTracks, base::SizeF innerSize, TrackSizeEstimate estimate,
                             CalcResolver calc);

// --- Templates and the explicit grid ---
enum class AutoRepeatStrategy : uint8_t { LargestThatFits = 0, SmallestThatFills = 1 };

float TrackDefiniteValue(TrackSizingFunction function, float size, CalcResolver calc);
// Low 16 bits: the auto-repetition count; high 16 bits: the explicit track count.
uint32_t ComputeExplicitGridSizeInAxis(const Style& style, float autoFitSize, AutoRepeatStrategy strategy,
                                       CalcResolver calc, AbsoluteAxis axis);
void CreateCycledImplicitTracks(GridTrackList* list, uint16_t count, Slice<TrackSizingFunction> autoTracks,
                                int startIndex, LengthPercentage gap);

// --- Named lines and areas ---
enum class GridAreaAxis : uint8_t { Row = 0, Column = 1 };
enum class GridAreaEnd : uint8_t { Start = 0, End = 1 };

struct LineNameEntry {
  base::Str name;
  base::Vec<uint32_t> lines;  // ascending, without duplicates after Init
};
struct NamedArea {
  base::Str name;
  uint32_t rowStart = 0, rowEnd = 0, columnStart = 0, columnEnd = 0;  // 1-based; 0 = not known
};

struct NamedLineResolver {
  base::Vec<LineNameEntry> rowNames, columnNames;
  base::Vec<NamedArea> areas;
  uint16_t areaColumnCount = 0, areaRowCount = 0;
  uint16_t explicitColumnCount = 0, explicitRowCount = 0;

  void Init(const Style& style, uint16_t columnRepetitions, uint16_t rowRepetitions);
  void Upsert(base::Vec<LineNameEntry>* entries, GridAreaAxis axis, base::Str name, uint32_t line);
  // Lines carrying the name, ascending; out points into the resolver or at *one.
  int CollectLines(base::Str name, GridAreaAxis axis, const uint32_t** out, uint32_t* one) const;
  GridLine FindNamedLine(base::Str name, int16_t index, GridAreaAxis axis, GridAreaEnd end) const;
  LinePlain ResolveLineNames(const LinePlacement& placement, GridAreaAxis axis) const;
  void Free();
};

// --- Placement ---
struct TrackCounts {
  uint16_t negativeImplicit = 0, explicitCount = 0, positiveImplicit = 0;
  int Total() const { return negativeImplicit + explicitCount + positiveImplicit; }
};

struct PlacementChild {
  uint32_t childIndex = 0;
  NodeId node = 0;
  LinePlain column, row;  // names resolved, origin-zero
};

enum CellOccupancyState : uint8_t { kCellUnoccupied = 0, kCellDefinite = 1, kCellAutoPlaced = 2 };

struct SparseCursor {
  uint8_t set = 0;
  int16_t line = 0;  // origin-zero
};

// An occupied area in origin-zero lines; every recorded placement keeps one.
struct OccupiedArea {
  int16_t columnStart, columnEnd, rowStart, rowEnd;
  uint8_t state;
};

// The occupied stretches of one track, in origin-zero lines of the other axis: sorted, and
// merged wherever they overlap or touch, so each is a whole run of occupied cells.
struct OccupiedRun {
  int16_t start, end;
};
struct TrackRuns {
  base::Vec<OccupiedRun> runs;
};

// Which cells of the implicit grid hold items. Up to kGridDenseCellLimit cells it keeps one byte
// per cell; past that the runs of occupied cells of every row and of every column, which answer
// the same questions at a cost per item, not per cell.
struct CellOccupancyMatrix {
  base::Vec<uint8_t> cells;  // row after row; empty in sparse mode
  base::Vec<SparseCursor> rowCursors, columnCursors;
  int32_t rowCount = 0, columnCount = 0;
  TrackCounts columns, rows;
  base::Vec<OccupiedArea> areas;
  // Sparse mode only: per row (from the start of the implicit grid) its occupied column runs,
  // and per column its occupied row runs.
  base::Vec<TrackRuns> rowRuns, columnRuns;
  bool sparse = false;
  int64_t cellLimit = kGridDenseCellLimit;

  void Init(TrackCounts columnCounts, TrackCounts rowCounts);
  // Origin-zero line just past the run of occupied cells that blocks the moving pair, if any.
  bool LineAreaCollisionJump(AbsoluteAxis movingAxis, LineOzl moving, LineOzl fixed, OriginZeroLine* out) const;
  // Grows the grid to hold the area (origin-zero) and marks its cells.
  void MarkArea(LineOzl columnLines, LineOzl rowLines, CellOccupancyState state);
  // One flag per track of the axis (from the start of the implicit grid): it holds an item.
  void OccupiedTracks(AbsoluteAxis axis, base::Vec<uint8_t>* out) const;
  uint8_t CellState(int rowIndex, int columnIndex) const;
  ~CellOccupancyMatrix();

 private:
  bool DenseJump(AbsoluteAxis movingAxis, int m0, int m1, int f0, int f1, int* qMax) const;
  bool SparseJump(AbsoluteAxis movingAxis, int m0, int m1, int f0, int f1, int* qMax) const;
  void Grow(int columnsBefore, int columnsAfter, int rowsBefore, int rowsAfter);
  void BeginSparse();
  void MarkRuns(const OccupiedArea& area);
  void FreeRuns();
};

void ShiftCursors(base::Vec<SparseCursor>* cursors, int oldCount, int before, int after);

// Min line, max line and span of one placement for the size estimate.
void ChildMinLineMaxLineSpan(const LinePlain& placement, int16_t* minLine, int16_t* maxLine, uint16_t* span);

void CollectPlacementChildren(TaffyTree* tree, NodeId node, const NamedLineResolver& resolver, uint16_t explicitColumns,
                              uint16_t explicitRows, base::Vec<PlacementChild>* out);
void ComputeGridSizeEstimate(uint16_t explicitColumns, uint16_t explicitRows, const PlacementChild* children, int count,
                             TrackCounts* columns, TrackCounts* rows);
void PlaceGridItems(CellOccupancyMatrix* matrix, base::Vec<GridItem>* items, TaffyTree* tree,
                    const PlacementChild* children, int count, GridAutoFlow flow, AlignItems alignItems,
                    AlignItems justifyItems);

struct PlacementRecord {
  NodeId node = 0;
  uint32_t childIndex = 0;
  AbsoluteAxis primaryAxis = AbsoluteAxis::Horizontal;
  LineOzl primary, secondary;
  CellOccupancyState state = kCellDefinite;
};
void RecordGridPlacement(CellOccupancyMatrix* matrix, base::Vec<GridItem>* items, TaffyTree* tree,
                         const PlacementRecord& record, AlignItems alignItems, AlignItems justifyItems);

// --- Track lists of the implicit grid ---
struct TrackListInput {
  TrackCounts counts;
  Slice<GridTemplateComponent> templateComponents;
  Slice<TrackSizingFunction> autoTracks;
  LengthPercentage gap;
  const uint8_t* occupiedTracks = nullptr;  // per track of the axis; null when none is occupied
  int occupiedCount = 0;
};
void InitializeGridTracks(GridTrackList* list, const TrackListInput& input);

// --- Alignment ---
struct LineF {
  float start = 0, end = 0;
};

void AlignTracks(float contentSize, LineF padding, LineF border, GridTrack* tracks, int count, AlignContent align,
                 bool reversed);

struct AreaAlignment {
  float position = 0;
  float startMargin = 0, endMargin = 0;
};
struct ItemAreaInput {
  LineF area;
  AlignItems align;
  float size = 0;
  Position position = Position::Static;
  RectEdges insets;  // unset where auto
  bool vertical = false;
  RectEdges margins;  // unset where auto
  float baselineShim = 0;
  Direction direction = Direction::Ltr;
};
AreaAlignment AlignItemWithinArea(const ItemAreaInput& in);

// --- Track sizing ---
bool TrackKindIsIntrinsic(CompactLength f);
bool TrackKindIsFitContent(CompactLength f);
bool TrackKindIsMaxContentLike(CompactLength f);
bool TrackKindIsFlexible(CompactLength f);
float FrFactor(CompactLength f);
// fit-content's argument, else the definite value of a maximum sizing function.
float MaxDefiniteLimit(CompactLength max, float basis, CalcResolver calc);

// Contributions of items to the tracks they span, measured on demand and cached on the items.
struct IntrinsicSizeMeasurer {
  TaffyTree* tree;
  const GridTrackList* otherTracks;
  TrackSizeEstimate estimate;
  AbstractAxis axis;
  base::SizeF innerSize;

  float MinContentContribution(GridItem& item, const GridTrackList& tracks) const;
  float MaxContentContribution(GridItem& item, const GridTrackList& tracks) const;
  float MinimumContribution(GridItem& item, const GridTrackList& tracks) const;

 private:
  base::SizeF AreaSize(GridItem& item, const GridTrackList& tracks) const;
  float MarginSum(const GridItem& item, base::SizeF area) const;
  float ContentSize(GridItem& item, base::SizeF area, AvailableKind kind) const;
  float StyledMinimum(GridItem& item, base::SizeF area, bool* decided) const;
  float MinimumSize(GridItem& item, const GridTrackList& tracks, base::SizeF area) const;
};

// The item's border-box size in the axis, measured in a compute-size run.
float ItemContentContribution(GridItem& item, AbstractAxis axis, TaffyTree* tree, base::SizeF area,
                              base::SizeF available, AvailableKind kind);
float SpannedTrackLimit(const GridItem& item, AbstractAxis axis, const GridTrackList& tracks, float basis,
                        CalcResolver calc);

struct TrackSizingInput {
  TaffyTree* tree = nullptr;
  AbstractAxis axis = AbstractAxis::Inline;
  float minSize = Unset(), maxSize = Unset();
  AlignContent alignContent, otherAlignContent;
  SizeAvail available;
  base::SizeF innerSize{Unset(), Unset()};
  GridTrackList* tracks = nullptr;
  GridTrackList* otherTracks = nullptr;
  base::Vec<GridItem>* items = nullptr;
  TrackSizeEstimate estimate = TrackSizeEstimate::MaxSizingFunction;
  bool hasBaselineAlignedItem = false;
};
void TrackSizingAlgorithm(const TrackSizingInput& input);
float FindSizeOfFr(const GridTrack* tracks, int count, float space);
void ResolveIntrinsicTrackSizes(IntrinsicSizeMeasurer& measurer, GridTrackList& tracks, GridItem* items, int count,
                                AvailableSpace space);
// Spreads extra over the taken tracks by proportion, each up to its limit, into their
// item_incurred_increase; returns what is left. At most n + 1 rounds, stopping at 0.01.
float SpreadUpToLimits(GridTrack* tracks, int n, const float* sizes, const uint8_t* take, const float* proportion,
                       const float* limit, float extra);

// --- The layout pass ---
bool HeightDependsOnRows(const Dimension& height);
bool ItemIsBaselineCandidate(const GridItem& item);

struct GridLayoutState {
  TaffyTree* tree = nullptr;
  NodeId node = 0;
  const Style* style = nullptr;
  LayoutInput input;
  RectEdges padding, border, inset;
  base::SizeF insetSum{0, 0}, pbSum{0, 0};
  float gutterV = 0, gutterH = 0;
  bool rtl = false, scrollContainer = false;
  base::SizeF minSize{Unset(), Unset()}, maxSize{Unset(), Unset()}, preferred{Unset(), Unset()};
  base::SizeF outer{Unset(), Unset()}, inner{Unset(), Unset()};
  base::SizeF minInner{Unset(), Unset()}, maxInner{Unset(), Unset()};
  SizeAvail availableGrid;
  AlignContent alignContent, justifyContent;
  uint16_t repetitions[2] = {0, 0}, explicitCount[2] = {0, 0};
  NamedLineResolver resolver;
  CellOccupancyMatrix matrix;
  base::Vec<GridItem> items;
  GridTrackList columns, rows;
  float width = 0, height = 0;
  base::SizeF content{0, 0};
  OofCandidates itemCandidates;

  ~GridLayoutState();
};
LayoutOutput FinishGridLayout(GridLayoutState& state);

}  // namespace taffy

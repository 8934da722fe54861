// The accessibility role names (scripts look roles up by them; value = position + 1) and the
// role groups the projection and the platform bridge ask about.

#include "vorn/runtime/accessibility.h"

namespace vorn {

// Gives each accessibility role a string and answers yes-or-no questions about a role value, with
// no state beyond the constant table. Order matters: role 0 has no entry, "Unknown" at position 0
// is role 1 and "TextInput" at position 16 is role 17, so an entry inserted midway shifts the
// value of every name after it. The array has a fixed size, so a missing string would still
// compile and leave a null pointer at the end. One predicate compares role values as a range and
// so leans on the same order, while the two switches name their roles and don't.
const char* const kAccessibilityRoleNames[kAccessibilityRoleCount] = {
    "Unknown",
    "TextRun",
    "Cell",
    "Label",
    "Image",
    "Link",
    "Row",
    "ListItem",
    "ListMarker",
    "TreeItem",
    "ListBoxOption",
    "MenuItem",
    "MenuListOption",
    "Paragraph",
    "CheckBox",
    "RadioButton",
    "TextInput",
    "Button",
    "DefaultButton",
    "Pane",
    "RowHeader",
    "ColumnHeader",
    "RowGroup",
    "List",
    "Table",
    "LayoutTableCell",
    "LayoutTableRow",
    "LayoutTable",
    "Switch",
    "Menu",
    "MultilineTextInput",
    "SearchInput",
    "DateInput",
    "DateTimeInput",
    "WeekInput",
    "MonthInput",
    "TimeInput",
    "EmailInput",
    "NumberInput",
    "PasswordInput",
    "PhoneNumberInput",
    "UrlInput",
    "Abbr",
    "Alert",
    "AlertDialog",
    "Application",
    "Article",
    "Audio",
    "Banner",
    "Blockquote",
    "Canvas",
    "Caption",
    "Caret",
    "Code",
    "ColorWell",
    "ComboBox",
    "EditableComboBox",
    "Complementary",
    "Comment",
    "ContentDeletion",
    "ContentInsertion",
    "ContentInfo",
    "Definition",
    "DescriptionList",
    "Details",
    "Dialog",
    "DisclosureTriangle",
    "Document",
    "EmbeddedObject",
    "Emphasis",
    "Feed",
    "FigureCaption",
    "Figure",
    "Footer",
    "Form",
    "Grid",
    "GridCell",
    "Group",
    "Header",
    "Heading",
    "Iframe",
    "IframePresentational",
    "ImeCandidate",
    "Keyboard",
    "Legend",
    "LineBreak",
    "ListBox",
    "Log",
    "Main",
    "Mark",
    "Marquee",
    "Math",
    "MenuBar",
    "MenuItemCheckBox",
    "MenuItemRadio",
    "MenuListPopup",
    "Meter",
    "Navigation",
    "Note",
    "PluginObject",
    "ProgressIndicator",
    "RadioGroup",
    "Region",
    "RootWebArea",
    "Ruby",
    "RubyAnnotation",
    "ScrollBar",
    "ScrollView",
    "Search",
    "Section",
    "SectionFooter",
    "SectionHeader",
    "Slider",
    "SpinButton",
    "Splitter",
    "Status",
    "Strong",
    "Suggestion",
    "SvgRoot",
    "Tab",
    "TabList",
    "TabPanel",
    "Term",
    "Time",
    "Timer",
    "TitleBar",
    "Toolbar",
    "Tooltip",
    "Tree",
    "TreeGrid",
    "Video",
    "WebView",
    "Window",
    "PdfActionableHighlight",
    "PdfRoot",
    "GraphicsDocument",
    "GraphicsObject",
    "GraphicsSymbol",
    "DocAbstract",
    "DocAcknowledgements",
    "DocAfterword",
    "DocAppendix",
    "DocBackLink",
    "DocBiblioEntry",
    "DocBibliography",
    "DocBiblioRef",
    "DocChapter",
    "DocColophon",
    "DocConclusion",
    "DocCover",
    "DocCredit",
    "DocCredits",
    "DocDedication",
    "DocEndnote",
    "DocEndnotes",
    "DocEpigraph",
    "DocEpilogue",
    "DocErrata",
    "DocExample",
    "DocFootnote",
    "DocForeword",
    "DocGlossary",
    "DocGlossRef",
    "DocIndex",
    "DocIntroduction",
    "DocNoteRef",
    "DocNotice",
    "DocPageBreak",
    "DocPageFooter",
    "DocPageHeader",
    "DocPageList",
    "DocPart",
    "DocPreface",
    "DocPrologue",
    "DocPullquote",
    "DocQna",
    "DocSubtitle",
    "DocTip",
    "DocToc",
    "ListGrid",
    "Terminal",
};

// Narrower than AccessibilityRoleTakesText: search, week, month, time and number inputs get false
// here and true there, so the two can't be swapped. Values outside the list, 0 included, fall to
// the default.
bool AccessibilityRoleIsTextField(u8 role) {
  switch (role) {
    case RoleTextInput:
    case RoleMultilineTextInput:
    case RoleDateInput:
    case RoleDateTimeInput:
    case RoleEmailInput:
    case RolePasswordInput:
    case RolePhoneNumberInput:
    case RoleUrlInput:
      return true;
    default:
      return false;
  }
}

// Decides in StandsForItsInput whether a node keeps the focus itself or the focus search goes on
// to a node below it with the same focus id.
bool AccessibilityRoleTakesText(u8 role) {
  // TextInput is tested apart because it lies outside the run: by table position it is 17 and the
  // run is 31 to 42, with buttons, tables and menus between. A role added inside the run counts as
  // taking text at once, also in ExposesInputText, which repeats these bounds but leaves out
  // passwords.
  return role == RoleTextInput || (role >= RoleMultilineTextInput && role <= RoleUrlInput);
}

// Holds containers only, not their items: ListBox passes and ListBoxOption doesn't. Plain List and
// Table are also false, though ListGrid and Grid are true.
bool AccessibilityRoleIsSelectionContainer(u8 role) {
  switch (role) {
    case RoleMenu:
    case RoleComboBox:
    case RoleEditableComboBox:
    case RoleGrid:
    case RoleListBox:
    case RoleMenuBar:
    case RoleMenuListPopup:
    case RoleRadioGroup:
    case RoleTabList:
    case RoleToolbar:
    case RoleTree:
    case RoleTreeGrid:
    case RoleListGrid:
      return true;
    default:
      return false;
  }
}

}  // namespace vorn

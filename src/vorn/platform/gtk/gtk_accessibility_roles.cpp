// The ATK role of a projected node. Roles ATK has no name for take the nearest one it has
// (a switch is a toggle button, the document sections are sections, landmarks are landmarks);
// a toggled button is a toggle button, so readers say "pressed" of it.

#include "vorn/platform/gtk/gtk_accessibility.h"

namespace vorn {

namespace {

AtkRole ControlRole(u8 role) {
  switch (role) {
    case RoleButton:
      return ATK_ROLE_PUSH_BUTTON;
    case RoleDefaultButton:
      return ATK_ROLE_PUSH_BUTTON;
    case RoleCheckBox:
      return ATK_ROLE_CHECK_BOX;
    case RoleRadioButton:
      return ATK_ROLE_RADIO_BUTTON;
    case RoleSwitch:
      return ATK_ROLE_TOGGLE_BUTTON;
    case RoleLink:
      return ATK_ROLE_LINK;
    case RoleTextInput:
    case RoleSearchInput:
    case RoleEmailInput:
    case RoleNumberInput:
    case RolePhoneNumberInput:
    case RoleUrlInput:
      return ATK_ROLE_ENTRY;
    case RoleMultilineTextInput:
      return ATK_ROLE_TEXT;
    case RolePasswordInput:
      return ATK_ROLE_PASSWORD_TEXT;
    case RoleDateInput:
    case RoleDateTimeInput:
    case RoleWeekInput:
    case RoleMonthInput:
    case RoleTimeInput:
      return ATK_ROLE_DATE_EDITOR;
    case RoleComboBox:
    case RoleEditableComboBox:
      return ATK_ROLE_COMBO_BOX;
    case RoleSlider:
      return ATK_ROLE_SLIDER;
    case RoleSpinButton:
      return ATK_ROLE_SPIN_BUTTON;
    case RoleScrollBar:
      return ATK_ROLE_SCROLL_BAR;
    case RoleColorWell:
      return ATK_ROLE_COLOR_CHOOSER;
    case RoleProgressIndicator:
      return ATK_ROLE_PROGRESS_BAR;
    case RoleMeter:
      return ATK_ROLE_LEVEL_BAR;
    case RoleDisclosureTriangle:
      return ATK_ROLE_TOGGLE_BUTTON;
    case RoleSplitter:
      return ATK_ROLE_SEPARATOR;
    default:
      return ATK_ROLE_INVALID;
  }
}

AtkRole CollectionRole(u8 role) {
  switch (role) {
    case RoleList:
      return ATK_ROLE_LIST;
    case RoleListItem:
      return ATK_ROLE_LIST_ITEM;
    case RoleListBox:
      return ATK_ROLE_LIST_BOX;
    case RoleListBoxOption:
    case RoleMenuListOption:
      return ATK_ROLE_LIST_ITEM;
    case RoleTable:
    case RoleGrid:
    case RoleListGrid:
    case RoleLayoutTable:
      return ATK_ROLE_TABLE;
    case RoleRow:
    case RoleLayoutTableRow:
      return ATK_ROLE_TABLE_ROW;
    case RoleCell:
    case RoleGridCell:
    case RoleLayoutTableCell:
      return ATK_ROLE_TABLE_CELL;
    case RoleRowHeader:
      return ATK_ROLE_ROW_HEADER;
    case RoleColumnHeader:
      return ATK_ROLE_COLUMN_HEADER;
    case RoleRowGroup:
      return ATK_ROLE_PANEL;
    case RoleTree:
      return ATK_ROLE_TREE;
    case RoleTreeGrid:
      return ATK_ROLE_TREE_TABLE;
    case RoleTreeItem:
      return ATK_ROLE_TREE_ITEM;
    case RoleMenu:
      return ATK_ROLE_MENU;
    case RoleMenuBar:
      return ATK_ROLE_MENU_BAR;
    case RoleMenuListPopup:
      return ATK_ROLE_MENU;
    case RoleMenuItem:
      return ATK_ROLE_MENU_ITEM;
    case RoleMenuItemCheckBox:
      return ATK_ROLE_CHECK_MENU_ITEM;
    case RoleMenuItemRadio:
      return ATK_ROLE_RADIO_MENU_ITEM;
    case RoleTab:
      return ATK_ROLE_PAGE_TAB;
    case RoleTabList:
      return ATK_ROLE_PAGE_TAB_LIST;
    case RoleTabPanel:
      return ATK_ROLE_SCROLL_PANE;
    case RoleToolbar:
      return ATK_ROLE_TOOL_BAR;
    case RoleRadioGroup:
      return ATK_ROLE_GROUPING;
    case RoleDescriptionList:
      return ATK_ROLE_DESCRIPTION_LIST;
    case RoleTerm:
      return ATK_ROLE_DESCRIPTION_TERM;
    case RoleDefinition:
      return ATK_ROLE_DESCRIPTION_VALUE;
    default:
      return ATK_ROLE_INVALID;
  }
}

AtkRole TextRole(u8 role) {
  switch (role) {
    case RoleTextRun:
      return ATK_ROLE_STATIC;
    case RoleLabel:
      return ATK_ROLE_LABEL;
    case RoleParagraph:
      return ATK_ROLE_PARAGRAPH;
    case RoleHeading:
      return ATK_ROLE_HEADING;
    case RoleBlockquote:
      return ATK_ROLE_BLOCK_QUOTE;
    case RoleCaption:
    case RoleFigureCaption:
      return ATK_ROLE_CAPTION;
    case RoleComment:
      return ATK_ROLE_COMMENT;
    case RoleContentDeletion:
      return ATK_ROLE_CONTENT_DELETION;
    case RoleContentInsertion:
      return ATK_ROLE_CONTENT_INSERTION;
    case RoleMark:
      return ATK_ROLE_MARK;
    case RoleSuggestion:
      return ATK_ROLE_SUGGESTION;
    case RoleMath:
      return ATK_ROLE_MATH;
    case RoleTime:
    case RoleAbbr:
    case RoleCode:
    case RoleEmphasis:
    case RoleStrong:
    case RoleKeyboard:
    case RoleRuby:
    case RoleRubyAnnotation:
    case RoleListMarker:
      return ATK_ROLE_STATIC;
    case RoleLineBreak:
      return ATK_ROLE_SEPARATOR;
    case RoleDocFootnote:
    case RoleDocEndnote:
      return ATK_ROLE_FOOTNOTE;
    case RoleDocSubtitle:
      return ATK_ROLE_HEADING;
    case RoleDocPageBreak:
      return ATK_ROLE_SEPARATOR;
    default:
      return ATK_ROLE_INVALID;
  }
}

AtkRole RegionRole(u8 role) {
  switch (role) {
    case RoleAlert:
      return ATK_ROLE_NOTIFICATION;
    case RoleAlertDialog:
    case RoleDialog:
      return ATK_ROLE_DIALOG;
    case RoleStatus:
      return ATK_ROLE_STATUSBAR;
    case RoleLog:
      return ATK_ROLE_LOG;
    case RoleMarquee:
      return ATK_ROLE_MARQUEE;
    case RoleTimer:
      return ATK_ROLE_TIMER;
    case RoleTooltip:
      return ATK_ROLE_TOOL_TIP;
    case RoleArticle:
      return ATK_ROLE_ARTICLE;
    case RoleBanner:
    case RoleComplementary:
    case RoleContentInfo:
    case RoleMain:
    case RoleNavigation:
    case RoleSearch:
    case RoleRegion:
      return ATK_ROLE_LANDMARK;
    case RoleDocument:
    case RoleRootWebArea:
    case RoleGraphicsDocument:
    case RolePdfRoot:
      return ATK_ROLE_DOCUMENT_FRAME;
    case RoleForm:
      return ATK_ROLE_FORM;
    case RoleGroup:
    case RoleDetails:
      return ATK_ROLE_GROUPING;
    case RoleHeader:
    case RoleSectionHeader:
    case RoleDocPageHeader:
      return ATK_ROLE_HEADER;
    case RoleFooter:
    case RoleSectionFooter:
    case RoleDocPageFooter:
      return ATK_ROLE_FOOTER;
    case RoleImage:
    case RoleGraphicsObject:
    case RoleGraphicsSymbol:
    case RoleSvgRoot:
      return ATK_ROLE_IMAGE;
    case RoleCanvas:
      return ATK_ROLE_CANVAS;
    case RoleAudio:
      return ATK_ROLE_AUDIO;
    case RoleVideo:
      return ATK_ROLE_VIDEO;
    case RoleFigure:
      return ATK_ROLE_PANEL;
    case RoleIframe:
    case RoleIframePresentational:
    case RoleWebView:
    case RoleEmbeddedObject:
    case RolePluginObject:
      return ATK_ROLE_EMBEDDED;
    case RoleScrollView:
      return ATK_ROLE_SCROLL_PANE;
    case RoleTitleBar:
      return ATK_ROLE_TITLE_BAR;
    case RoleWindow:
      return ATK_ROLE_FRAME;
    case RoleApplication:
    case RolePane:
      return ATK_ROLE_PANEL;
    case RoleTerminal:
      return ATK_ROLE_TERMINAL;
    default:
      return ATK_ROLE_INVALID;
  }
}

}  // namespace

AtkRole GtkAtkRoleOf(const AccessibilityNode& n) {
  if (n.role == RoleButton && n.toggled != ToggledNone) return ATK_ROLE_TOGGLE_BUTTON;
  for (AtkRole (*map)(u8) : {ControlRole, CollectionRole, TextRole, RegionRole}) {
    AtkRole r = map(n.role);
    if (r != ATK_ROLE_INVALID) return r;
  }
  // The remaining document and layout roles (chapters, notes, sections, ...) are sections; a
  // node of unknown role still groups what it holds, so readers walk into it.
  return n.role == RoleUnknown ? ATK_ROLE_PANEL : ATK_ROLE_SECTION;
}

}  // namespace vorn

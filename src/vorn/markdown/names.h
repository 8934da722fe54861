// The names of the markdown machine, as X-macro lists: the 141 event names in their numbering order,
// the 60 of them that are void (an enter directly followed by its exit), and the 318 state names in
// the order of the state-function table. Each list expands once into an enum and once into a table,
// so a name cannot drift between the two.
#pragma once

// The lists are data, kept in rows as written.
// clang-format off
#define MARKDOWN_EVENT_NAMES(X) \
  X(AttentionSequence) X(Autolink) X(AutolinkEmail) X(AutolinkMarker) X(AutolinkProtocol) \
  X(BlankLineEnding) X(BlockQuote) X(BlockQuoteMarker) X(BlockQuotePrefix) X(ByteOrderMark) \
  X(CharacterEscape) X(CharacterEscapeMarker) X(CharacterEscapeValue) X(CharacterReference) \
  X(CharacterReferenceMarker) X(CharacterReferenceMarkerHexadecimal) X(CharacterReferenceMarkerNumeric) \
  X(CharacterReferenceMarkerSemi) X(CharacterReferenceValue) X(CodeFenced) X(CodeFencedFence) \
  X(CodeFencedFenceInfo) X(CodeFencedFenceMeta) X(CodeFencedFenceSequence) X(CodeFlowChunk) X(CodeIndented) \
  X(CodeText) X(CodeTextData) X(CodeTextSequence) X(Content) X(Data) X(Definition) X(DefinitionDestination) \
  X(DefinitionDestinationLiteral) X(DefinitionDestinationLiteralMarker) X(DefinitionDestinationRaw) \
  X(DefinitionDestinationString) X(DefinitionLabel) X(DefinitionLabelMarker) X(DefinitionLabelString) \
  X(DefinitionMarker) X(DefinitionTitle) X(DefinitionTitleMarker) X(DefinitionTitleString) X(Emphasis) \
  X(EmphasisSequence) X(EmphasisText) X(Frontmatter) X(FrontmatterChunk) X(FrontmatterFence) \
  X(FrontmatterSequence) X(GfmAutolinkLiteralEmail) X(GfmAutolinkLiteralMailto) \
  X(GfmAutolinkLiteralProtocol) X(GfmAutolinkLiteralWww) X(GfmAutolinkLiteralXmpp) X(GfmFootnoteCall) \
  X(GfmFootnoteCallLabel) X(GfmFootnoteCallMarker) X(GfmFootnoteDefinition) X(GfmFootnoteDefinitionPrefix) \
  X(GfmFootnoteDefinitionLabel) X(GfmFootnoteDefinitionLabelMarker) X(GfmFootnoteDefinitionLabelString) \
  X(GfmFootnoteDefinitionMarker) X(GfmStrikethrough) X(GfmStrikethroughSequence) X(GfmStrikethroughText) \
  X(GfmTable) X(GfmTableBody) X(GfmTableCell) X(GfmTableCellText) X(GfmTableCellDivider) \
  X(GfmTableDelimiterRow) X(GfmTableDelimiterMarker) X(GfmTableDelimiterCell) X(GfmTableDelimiterCellValue) \
  X(GfmTableDelimiterFiller) X(GfmTableHead) X(GfmTableRow) X(GfmTaskListItemCheck) \
  X(GfmTaskListItemMarker) X(GfmTaskListItemValueChecked) X(GfmTaskListItemValueUnchecked) \
  X(HardBreakEscape) X(HardBreakTrailing) X(HeadingAtx) X(HeadingAtxSequence) X(HeadingAtxText) \
  X(HeadingSetext) X(HeadingSetextText) X(HeadingSetextUnderline) X(HeadingSetextUnderlineSequence) \
  X(HtmlFlow) X(HtmlFlowData) X(HtmlText) X(HtmlTextData) X(Image) X(Label) X(LabelEnd) X(LabelImage) \
  X(LabelImageMarker) X(LabelLink) X(LabelMarker) X(LabelText) X(LineEnding) X(Link) X(ListItem) \
  X(ListItemMarker) X(ListItemPrefix) X(ListItemValue) X(ListOrdered) X(ListUnordered) X(MathFlow) \
  X(MathFlowFence) X(MathFlowFenceMeta) X(MathFlowFenceSequence) X(MathFlowChunk) X(MathText) \
  X(MathTextData) X(MathTextSequence) X(Paragraph) X(Reference) X(ReferenceMarker) X(ReferenceString) \
  X(Resource) X(ResourceDestination) X(ResourceDestinationLiteral) X(ResourceDestinationLiteralMarker) \
  X(ResourceDestinationRaw) X(ResourceDestinationString) X(ResourceMarker) X(ResourceTitle) \
  X(ResourceTitleMarker) X(ResourceTitleString) X(SpaceOrTab) X(Strong) X(StrongSequence) X(StrongText) \
  X(ThematicBreak) X(ThematicBreakSequence)

// This list is a subset of MARKDOWN_EVENT_NAMES, spelled the same and in the same relative order,
// so a new void event has to be added to both. A place here is not the event's number: counting
// from 0, ByteOrderMark stands at 6 in this list but at 9 in the full one. An event that holds
// others stays out, as CodeText does while its CodeTextSequence and CodeTextData are in, because
// other events then fall between its enter and its exit.
#define MARKDOWN_VOID_EVENT_NAMES(X) \
  X(AttentionSequence) X(AutolinkEmail) X(AutolinkMarker) X(AutolinkProtocol) X(BlankLineEnding) \
  X(BlockQuoteMarker) X(ByteOrderMark) X(CharacterEscapeMarker) X(CharacterEscapeValue) \
  X(CharacterReferenceMarker) X(CharacterReferenceMarkerHexadecimal) X(CharacterReferenceMarkerNumeric) \
  X(CharacterReferenceMarkerSemi) X(CharacterReferenceValue) X(CodeFencedFenceSequence) X(CodeFlowChunk) \
  X(CodeTextData) X(CodeTextSequence) X(Data) X(DefinitionDestinationLiteralMarker) \
  X(DefinitionLabelMarker) X(DefinitionMarker) X(DefinitionTitleMarker) X(EmphasisSequence) \
  X(FrontmatterChunk) X(FrontmatterSequence) X(GfmAutolinkLiteralEmail) X(GfmAutolinkLiteralProtocol) \
  X(GfmAutolinkLiteralWww) X(GfmFootnoteCallMarker) X(GfmFootnoteDefinitionLabelMarker) \
  X(GfmFootnoteDefinitionMarker) X(GfmStrikethroughSequence) X(GfmTableCellDivider) \
  X(GfmTableDelimiterMarker) X(GfmTableDelimiterFiller) X(GfmTaskListItemMarker) \
  X(GfmTaskListItemValueChecked) X(GfmTaskListItemValueUnchecked) X(HardBreakEscape) X(HardBreakTrailing) \
  X(HeadingAtxSequence) X(HeadingSetextUnderlineSequence) X(HtmlFlowData) X(HtmlTextData) \
  X(LabelImageMarker) X(LabelMarker) X(LineEnding) X(ListItemMarker) X(ListItemValue) \
  X(MathFlowFenceSequence) X(MathFlowChunk) X(MathTextData) X(MathTextSequence) X(ReferenceMarker) \
  X(ResourceMarker) X(ResourceTitleMarker) X(SpaceOrTab) X(StrongSequence) X(ThematicBreakSequence)

// The position of a name is its link to the state-function table, so adding, removing or moving
// one here needs the same change at the same place there. Counting from 0, AutolinkStart is 2; a
// name put in front of it makes it 3 and shifts every later state by one, and an unchanged table
// would then pair those states with the wrong functions. Some names, such as ListItemMarker,
// ListItemValue and ThematicBreakSequence, are also event names, so the two enums need separate
// scopes. Inside the list a line comment would swallow the rows after it, since the backslashes
// join them into one line.
#define MARKDOWN_STATE_NAMES(X) \
  X(AttentionStart) X(AttentionInside) X(AutolinkStart) X(AutolinkOpen) X(AutolinkSchemeOrEmailAtext) \
  X(AutolinkSchemeInsideOrEmailAtext) X(AutolinkUrlInside) X(AutolinkEmailAtSignOrDot) \
  X(AutolinkEmailAtext) X(AutolinkEmailValue) X(AutolinkEmailLabel) X(BlankLineStart) X(BlankLineAfter) \
  X(BlockQuoteStart) X(BlockQuoteContStart) X(BlockQuoteContBefore) X(BlockQuoteContAfter) X(BomStart) \
  X(BomInside) X(CharacterEscapeStart) X(CharacterEscapeInside) X(CharacterReferenceStart) \
  X(CharacterReferenceOpen) X(CharacterReferenceNumeric) X(CharacterReferenceValue) X(CodeIndentedStart) \
  X(CodeIndentedAtBreak) X(CodeIndentedAfter) X(CodeIndentedFurtherStart) X(CodeIndentedInside) \
  X(CodeIndentedFurtherBegin) X(CodeIndentedFurtherAfter) X(ContentChunkStart) X(ContentChunkInside) \
  X(ContentDefinitionBefore) X(ContentDefinitionAfter) X(DataStart) X(DataInside) X(DataAtBreak) \
  X(DefinitionStart) X(DefinitionBefore) X(DefinitionLabelAfter) X(DefinitionLabelNok) \
  X(DefinitionMarkerAfter) X(DefinitionDestinationBefore) X(DefinitionDestinationAfter) \
  X(DefinitionDestinationMissing) X(DefinitionTitleBefore) X(DefinitionAfter) X(DefinitionAfterWhitespace) \
  X(DefinitionTitleBeforeMarker) X(DefinitionTitleAfter) X(DefinitionTitleAfterOptionalWhitespace) \
  X(DestinationStart) X(DestinationEnclosedBefore) X(DestinationEnclosed) X(DestinationEnclosedEscape) \
  X(DestinationRaw) X(DestinationRawEscape) X(DocumentStart) X(DocumentBeforeFrontmatter) \
  X(DocumentContainerExistingBefore) X(DocumentContainerExistingAfter) X(DocumentContainerNewBefore) \
  X(DocumentContainerNewBeforeNotBlockQuote) X(DocumentContainerNewBeforeNotList) \
  X(DocumentContainerNewBeforeNotGfmFootnoteDefinition) X(DocumentContainerNewAfter) \
  X(DocumentContainersAfter) X(DocumentFlowInside) X(DocumentFlowEnd) X(FlowStart) X(FlowBeforeGfmTable) \
  X(FlowBeforeCodeIndented) X(FlowBeforeRaw) X(FlowBeforeHtml) X(FlowBeforeHeadingAtx) \
  X(FlowBeforeHeadingSetext) X(FlowBeforeThematicBreak) X(FlowAfter) X(FlowBlankLineBefore) \
  X(FlowBlankLineAfter) X(FlowBeforeContent) X(FrontmatterStart) X(FrontmatterOpenSequence) \
  X(FrontmatterOpenAfter) X(FrontmatterAfter) X(FrontmatterContentStart) X(FrontmatterContentInside) \
  X(FrontmatterContentEnd) X(FrontmatterCloseStart) X(FrontmatterCloseSequence) X(FrontmatterCloseAfter) \
  X(GfmAutolinkLiteralProtocolStart) X(GfmAutolinkLiteralProtocolAfter) \
  X(GfmAutolinkLiteralProtocolPrefixInside) X(GfmAutolinkLiteralProtocolSlashesInside) \
  X(GfmAutolinkLiteralWwwStart) X(GfmAutolinkLiteralWwwAfter) X(GfmAutolinkLiteralWwwPrefixInside) \
  X(GfmAutolinkLiteralWwwPrefixAfter) X(GfmAutolinkLiteralDomainInside) \
  X(GfmAutolinkLiteralDomainAtPunctuation) X(GfmAutolinkLiteralDomainAfter) X(GfmAutolinkLiteralPathInside) \
  X(GfmAutolinkLiteralPathAtPunctuation) X(GfmAutolinkLiteralPathAfter) X(GfmAutolinkLiteralTrail) \
  X(GfmAutolinkLiteralTrailCharRefInside) X(GfmAutolinkLiteralTrailCharRefStart) \
  X(GfmAutolinkLiteralTrailBracketAfter) X(GfmFootnoteDefinitionStart) X(GfmFootnoteDefinitionLabelBefore) \
  X(GfmFootnoteDefinitionLabelAtMarker) X(GfmFootnoteDefinitionLabelInside) \
  X(GfmFootnoteDefinitionLabelEscape) X(GfmFootnoteDefinitionLabelAfter) \
  X(GfmFootnoteDefinitionWhitespaceAfter) X(GfmFootnoteDefinitionContStart) \
  X(GfmFootnoteDefinitionContBlank) X(GfmFootnoteDefinitionContFilled) X(GfmLabelStartFootnoteStart) \
  X(GfmLabelStartFootnoteOpen) X(GfmTaskListItemCheckStart) X(GfmTaskListItemCheckInside) \
  X(GfmTaskListItemCheckClose) X(GfmTaskListItemCheckAfter) X(GfmTaskListItemCheckAfterSpaceOrTab) \
  X(GfmTableStart) X(GfmTableHeadRowBefore) X(GfmTableHeadRowStart) X(GfmTableHeadRowBreak) \
  X(GfmTableHeadRowData) X(GfmTableHeadRowEscape) X(GfmTableHeadDelimiterStart) \
  X(GfmTableHeadDelimiterBefore) X(GfmTableHeadDelimiterCellBefore) X(GfmTableHeadDelimiterValueBefore) \
  X(GfmTableHeadDelimiterLeftAlignmentAfter) X(GfmTableHeadDelimiterFiller) \
  X(GfmTableHeadDelimiterRightAlignmentAfter) X(GfmTableHeadDelimiterCellAfter) X(GfmTableHeadDelimiterNok) \
  X(GfmTableBodyRowStart) X(GfmTableBodyRowBreak) X(GfmTableBodyRowData) X(GfmTableBodyRowEscape) \
  X(HardBreakEscapeStart) X(HardBreakEscapeAfter) X(HeadingAtxStart) X(HeadingAtxBefore) \
  X(HeadingAtxSequenceOpen) X(HeadingAtxAtBreak) X(HeadingAtxSequenceFurther) X(HeadingAtxData) \
  X(HeadingSetextStart) X(HeadingSetextBefore) X(HeadingSetextInside) X(HeadingSetextAfter) \
  X(HtmlFlowStart) X(HtmlFlowBefore) X(HtmlFlowOpen) X(HtmlFlowDeclarationOpen) \
  X(HtmlFlowCommentOpenInside) X(HtmlFlowCdataOpenInside) X(HtmlFlowTagCloseStart) X(HtmlFlowTagName) \
  X(HtmlFlowBasicSelfClosing) X(HtmlFlowCompleteClosingTagAfter) X(HtmlFlowCompleteEnd) \
  X(HtmlFlowCompleteAttributeNameBefore) X(HtmlFlowCompleteAttributeName) \
  X(HtmlFlowCompleteAttributeNameAfter) X(HtmlFlowCompleteAttributeValueBefore) \
  X(HtmlFlowCompleteAttributeValueQuoted) X(HtmlFlowCompleteAttributeValueQuotedAfter) \
  X(HtmlFlowCompleteAttributeValueUnquoted) X(HtmlFlowCompleteAfter) X(HtmlFlowBlankLineBefore) \
  X(HtmlFlowContinuation) X(HtmlFlowContinuationDeclarationInside) X(HtmlFlowContinuationAfter) \
  X(HtmlFlowContinuationStart) X(HtmlFlowContinuationBefore) X(HtmlFlowContinuationCommentInside) \
  X(HtmlFlowContinuationRawTagOpen) X(HtmlFlowContinuationRawEndTag) X(HtmlFlowContinuationClose) \
  X(HtmlFlowContinuationCdataInside) X(HtmlFlowContinuationStartNonLazy) X(HtmlTextStart) X(HtmlTextOpen) \
  X(HtmlTextDeclarationOpen) X(HtmlTextTagCloseStart) X(HtmlTextTagClose) X(HtmlTextTagCloseBetween) \
  X(HtmlTextTagOpen) X(HtmlTextTagOpenBetween) X(HtmlTextTagOpenAttributeName) \
  X(HtmlTextTagOpenAttributeNameAfter) X(HtmlTextTagOpenAttributeValueBefore) \
  X(HtmlTextTagOpenAttributeValueQuoted) X(HtmlTextTagOpenAttributeValueQuotedAfter) \
  X(HtmlTextTagOpenAttributeValueUnquoted) X(HtmlTextCdata) X(HtmlTextCdataOpenInside) \
  X(HtmlTextCdataClose) X(HtmlTextCdataEnd) X(HtmlTextCommentOpenInside) X(HtmlTextComment) \
  X(HtmlTextCommentClose) X(HtmlTextCommentEnd) X(HtmlTextDeclaration) X(HtmlTextEnd) \
  X(HtmlTextInstruction) X(HtmlTextInstructionClose) X(HtmlTextLineEndingBefore) X(HtmlTextLineEndingAfter) \
  X(HtmlTextLineEndingAfterPrefix) X(LabelStart) X(LabelAtBreak) X(LabelEolAfter) X(LabelEscape) \
  X(LabelInside) X(LabelNok) X(LabelEndStart) X(LabelEndAfter) X(LabelEndResourceStart) \
  X(LabelEndResourceBefore) X(LabelEndResourceOpen) X(LabelEndResourceDestinationAfter) \
  X(LabelEndResourceDestinationMissing) X(LabelEndResourceBetween) X(LabelEndResourceTitleAfter) \
  X(LabelEndResourceEnd) X(LabelEndOk) X(LabelEndNok) X(LabelEndReferenceFull) \
  X(LabelEndReferenceFullAfter) X(LabelEndReferenceFullMissing) X(LabelEndReferenceNotFull) X(LabelEndResourceFailed) \
  X(LabelEndReferenceCollapsed) X(LabelEndReferenceCollapsedOpen) X(LabelStartImageStart) \
  X(LabelStartImageOpen) X(LabelStartImageAfter) X(LabelStartLinkStart) X(ListItemStart) X(ListItemBefore) \
  X(ListItemBeforeOrdered) X(ListItemBeforeUnordered) X(ListItemValue) X(ListItemMarker) \
  X(ListItemMarkerAfter) X(ListItemAfter) X(ListItemMarkerAfterFilled) X(ListItemWhitespace) \
  X(ListItemPrefixOther) X(ListItemWhitespaceAfter) X(ListItemContStart) X(ListItemContBlank) \
  X(ListItemContFilled) X(NonLazyContinuationStart) X(NonLazyContinuationAfter) X(ParagraphStart) \
  X(ParagraphLineStart) X(ParagraphInside) X(RawFlowStart) X(RawFlowBeforeSequenceOpen) \
  X(RawFlowSequenceOpen) X(RawFlowInfoBefore) X(RawFlowInfo) X(RawFlowMetaBefore) X(RawFlowMeta) \
  X(RawFlowAtNonLazyBreak) X(RawFlowCloseStart) X(RawFlowBeforeSequenceClose) X(RawFlowSequenceClose) \
  X(RawFlowAfterSequenceClose) X(RawFlowContentBefore) X(RawFlowContentStart) X(RawFlowBeforeContentChunk) \
  X(RawFlowContentChunk) X(RawFlowAfter) X(RawTextStart) X(RawTextSequenceOpen) X(RawTextBetween) \
  X(RawTextData) X(RawTextSequenceClose) X(SpaceOrTabStart) X(SpaceOrTabInside) X(SpaceOrTabAfter) \
  X(SpaceOrTabEolStart) X(SpaceOrTabEolAfterFirst) X(SpaceOrTabEolAfterEol) X(SpaceOrTabEolAtEol) \
  X(SpaceOrTabEolAfterMore) X(StringStart) X(StringBefore) X(StringBeforeData) X(TextStart) X(TextBefore) \
  X(TextBeforeHtml) X(TextBeforeHardBreakEscape) X(TextBeforeLabelStartLink) X(TextBeforeData) \
  X(ThematicBreakStart) X(ThematicBreakBefore) X(ThematicBreakSequence) X(ThematicBreakAtBreak) \
  X(TitleStart) X(TitleBegin) X(TitleAfterEol) X(TitleAtBreak) X(TitleEscape) X(TitleInside) X(TitleNok)
// clang-format on

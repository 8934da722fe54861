// Structured content as a script builds it from "vorn-component": a questionnaire question with
// lettered choices and its actions (its second question answers freely in a retained InputState), a settings surface with its page sidebar, a horizontal form
// of two fields, a bordered description list, and a large table with a header, a body and a
// caption.
import { View, div } from 'vorn-kit';
import { h_flex, v_flex } from 'vorn-base';
import {
  DescriptionItem, DescriptionList, Field, HForm, InputState, Questionnaire, QuestionnaireChoice, QuestionnaireInput,
  QuestionnaireItem,
  SettingGroup, SettingItem, SettingPage, Settings, Table, TableBody, TableCaption, TableCell, TableHead,
  TableHeader, TableRow,
} from 'vorn-component';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;

/**
 * @param {string} id
 * @param {string} text
 */
const box = (id, text) => div().id(id).bg('muted').p_1().child(text);

export default class Structured extends View {
  init() {
    this.notes = InputState('Say more', 'Nothing yet');
    shared.notes = this.notes;
  }
  render() {
    /** @param {import('vorn-kit').Element[]} cells */
    const row = (cells) => cells.reduce((r, cell) => r.child(cell), TableRow.new());
    const left = v_flex().flex_1().gap_4()
      .child(Questionnaire.new('trip').shortcuts('letters')
        .child(QuestionnaireItem.new('pace', 'How fast should copies run?')
          .description('Pick one.')
          .child(QuestionnaireChoice.new('slow', 'Gently').description('Leaves the disk to others'))
          .child(QuestionnaireChoice.new('fast', 'At full speed'))
          .child(QuestionnaireChoice.new('later', 'Tonight').disabled(true)))
        .child(QuestionnaireItem.new('notes', 'Anything else?')
          .child(QuestionnaireChoice.new('none', 'No'))
          .child(QuestionnaireInput.new(this.notes, 'Other'))))
      .child(div().id('settings-box').h(220).w_full()
        .child(Settings.new('prefs')
          .child(SettingPage.new('General')
            .child(SettingGroup.new().title('Windows')
              .child(SettingItem.new('Open in tabs').description('New folders open beside the old')
                .content(box('tabs-field', 'On')))))
          .child(SettingPage.new('Transfers')
            .child(SettingGroup.new().title('Copies')
              .child(SettingItem.new('Verify').content(box('verify-field', 'Off')))))));
    const right = v_flex().flex_1().gap_4()
      .child(HForm.new().label_width(120)
        .child(Field.new().label('Name').child(box('name-box', 'report.txt')))
        .child(Field.new().label('Folder').child(box('folder-box', '/home/ann'))))
      .child(DescriptionList.new().bordered(true).columns(2)
        .child(DescriptionItem.new('Size').value('12 KB'))
        .child(DescriptionItem.new('Kind').value('Text'))
        .child(DescriptionItem.new('Owner').value('ann').span(2)))
      .child(Table.new().size('large').accessibility_label('Files')
        .child(TableHeader.new().child(row([TableHead.new().child('Name'), TableHead.new().text_right().child('Size')])))
        .child(TableBody.new()
          .child(row([TableCell.new().child('a.txt'), TableCell.new().text_right().child('1 KB')]))
          .child(row([TableCell.new().child('b.txt'), TableCell.new().text_right().child('2 KB')])))
        .child(TableCaption.new().child('Two files')));
    return h_flex().size_full().bg('background').p_4().gap_4().items_start().child(left).child(right);
  }
}

// Parts in the room their rows give them: a source editor given a height by its style above a
// row that counts its presses, a second editor filling a box, and a setting row whose field is a text input, in a
// settings surface wide enough to put fields beside their labels and in one so narrow that they
// go under them.
import { View, div } from 'vorn-kit';
import { h_flex, v_flex } from 'vorn-base';
import { Editor, EditorState, Input, InputState, SettingGroup, SettingItem, SettingPage, Settings } from 'vorn-component';

/** @param {number} count */
const lines = (count) => Array.from({ length: count }, (_, i) => `line ${i + 1}`).join('\n');

export default class SizedParts extends View {
  init() {
    this.code = EditorState.new(lines(30), 'json');
    this.filled = EditorState.new(lines(30), 'json');
    this.presses = 0;
    this.wide = InputState('Folder', '/home/ann');
    this.narrow = InputState('Folder', '/home/ann');
  }
  /**
   * @param {string} id
   * @param {any} folder
   */
  settings(id, folder) {
    return Settings.new(id)
      .child(SettingPage.new('General')
        .child(SettingGroup.new().title('Places')
          .child(SettingItem.new('Folder').description('Where copies go')
            .content(Input.new(folder).aria_label(`${id} folder`)))
          .child(SettingItem.new('Mode').content(div().id(`${id}-mode`).child('Off')))));
  }
  render() {
    return v_flex().size_full().bg('background').p_4().gap_4()
      .child(h_flex().gap_4().items_start()
        .child(v_flex().id('left').w(320).gap_2()
          .child(Editor.new(this.code).aria_label('Code').h(90))
          .child(div().id('below').h(40).px_2().bg('muted').child(`Presses: ${this.presses}`)
            .on_click((event, cx) => { this.presses++; cx.notify(); })))
        .child(div().id('box').w(240).h_24().child(Editor.new(this.filled).aria_label('Filled').size_full())))
      .child(div().id('wide').w_full().h(200).child(this.settings('wide', this.wide)))
      .child(div().id('narrow').w(420).h(260).child(this.settings('narrow', this.narrow)));
  }
}

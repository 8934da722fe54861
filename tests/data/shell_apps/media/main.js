// A patch, a source text and an image as a script shows them: the same patch in a unified and in
// a split viewer side by side, a JSON editor, and a swatch image from the application's own
// pics folder. The states are made once and kept across renders.
import { View, div } from 'vorn-kit';
import { h_flex, v_flex } from 'vorn-base';
import { Diff, DiffState, Editor, EditorState, Image } from 'vorn-component';
import { patch } from './patch.js';

export default class Media extends View {
  init() {
    this.unified = DiffState.new(patch);
    this.split = DiffState.new(patch, 'split');
    this.source = EditorState.new('{"files": 2}', 'json');
  }
  render() {
    return v_flex().size_full().bg('background').p_4().gap_4()
      .child(h_flex().gap_4().h_80()
        .child(div().id('unified').flex_1().h_full().child(Diff.new(this.unified).size_full()))
        .child(div().id('split').flex_1().h_full().child(Diff.new(this.split).size_full())))
      .child(h_flex().gap_4()
        .child(div().id('editor').w_80().h_24().child(Editor.new(this.source).aria_label('Settings').size_full()))
        .child(div().id('swatch').child(Image.new('pics/swatch.png').size_6())));
  }
}

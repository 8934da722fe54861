// Three 40-pixel rows in the theme's surface, muted and primary colours, each with its label in the
// matching foreground colour, and below them an 80 x 40 box with a rounded two-pixel border,
// 16 pixels in from the left.
import { View, div } from 'vorn-kit';
import { h_flex, v_flex } from 'vorn-base';
export default class Rows extends View {
  render() {
    /**
     * @param {'surface' | 'muted' | 'primary'} token
     * @param {string} label
     */
    const row = (token, label) =>
      h_flex().h(40).px_4().items_center().bg(token).text_color(`${token}_foreground`).child(label);
    return v_flex().size_full().bg('background')
      .child(row('surface', 'Surface'))
      .child(row('muted', 'Muted'))
      .child(row('primary', 'Primary'))
      .child(div().m_4().w(80).h(40).rounded_md().border_2().border_color('border').bg('background'));
  }
}

// A counter, a key that opens a dialog and the window's zoom, for a person's hand: a click on the
// Button widens the primary bar under it by 40 px; ctrl-d, bound in init, opens a dialog holding a
// 120 x 60 primary box, which Escape closes; a click on the grey box zooms the window, and the
// box turns the primary colour once the window says it is maximized (a timer watches the flag,
// which the window manager's answer sets a moment later). The view keeps the keyboard focus (a
// press on the Button clears it), so that the bound key reaches its action handler.
import { View, div, with_cx } from 'vorn-kit';
import { Button } from 'vorn-base';
export default class Interactive extends View {
  /**
   * @param {unknown} props
   * @param {import('vorn-kit').Context} cx
   */
  init(props, cx) {
    this.count = 0;
    /** @type {boolean} */
    this.maximized = false;
    this.focus = cx.focus_handle();
    this.focus.focus();
    cx.bind_keys([{ keystroke: 'ctrl-d', action: 'interactive-dialog' }]);
    cx.timer.every(50, () => {
      const now = window.is_maximized();
      if (now === this.maximized) return;
      this.maximized = now;
      with_cx((tcx) => tcx.notify());
    });
  }
  render() {
    return div().size_full().bg('background').flex_col().track_focus(this.focus)
      .on_action('interactive-dialog', () => {
        window.open_dialog(() => div().w(120).h(60).bg('primary'));
      })
      .child(Button.new('more').w(100).h(40).bg('secondary').child('More')
        .on_click((event, cx) => { this.count++; this.focus.focus(); cx.notify(); }))
      .child(div().h(20).w(40 * this.count).bg('primary'))
      .child(div().w(100).h(40).bg(this.maximized ? 'primary' : 'muted')
        .on_click(() => window.zoom_window()));
  }
}

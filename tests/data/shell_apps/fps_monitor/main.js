// A page that shows the frame-rate monitor over itself as soon as it is running: a timer's
// callback is a task, where overlays may open.
import { View, div } from 'vorn-kit';
import { show_fps_monitor } from 'vorn-fps';

export default class Page extends View {
  /**
   * @param {unknown} props
   * @param {import('vorn-kit').Context} cx
   */
  init(props, cx) {
    cx.timer.after(1, () => show_fps_monitor());
  }
  render() {
    return div().size_full().bg('#ffffff').p_4().child('Measured page');
  }
}

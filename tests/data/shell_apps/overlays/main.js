// One window-wide box: a click opens a dialog holding a 120 x 60 box in the primary colour,
// pushes a success toast and shows the frame-rate monitor at the bottom left.
import { View, div } from 'vorn-kit';
import { show_fps_monitor } from 'vorn-fps';
export default class Overlays extends View {
  render() {
    return div().size_full().bg('background').on_click(() => {
      window.open_dialog(() => div().w(120).h(60).bg('primary'));
      window.push_toast({ title: 'Saved', level: 'success' });
      show_fps_monitor({ anchor: 'bottom_left' });
    });
  }
}

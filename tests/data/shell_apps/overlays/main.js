// One window-wide box: a click opens a dialog holding a 120 x 60 box in the primary colour,
// pushes a success toast and shows the frame-rate monitor at the bottom left.
const V = __vorn;
export default class Overlays extends V.View {
  render() {
    return V.div().size_full().bg('background').on_click(() => {
      window.open_dialog(() => V.div().w(120).h(60).bg('primary'));
      window.push_toast({ title: 'Saved', level: 'success' });
      V.show_fps_monitor({ anchor: 'bottom_left' });
    });
  }
}

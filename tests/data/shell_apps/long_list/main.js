// Ten thousand 20-pixel rows in a vertical virtual list that fills the window; the list opens
// scrolled so that row 5000, drawn in the theme's primary colour, sits in the middle. A click on a
// row shows its key in the title row.
const V = __vorn;
const COUNT = 10000;
export default class LongList extends V.View {
  init() {
    this.scroll = V.VirtualListScrollHandle.new();
    this.scroll.scroll_to_item(5000, "center");
    this.clicked = "none";
  }
  render(cx) {
    const row = (i) => V.h_flex().h(20).px_2().bg(i === 5000 ? "primary" : "background")
      .text_color(i === 5000 ? "primary_foreground" : "foreground").child("Row " + i);
    const rows = (range) => {
      const out = [];
      for (let i = range.start; i < range.end; i++) out.push(row(i));
      return out;
    };
    return V.v_flex().size_full().bg("background")
      .child(V.v_virtual_list("rows", COUNT, 20, (i) => "row-" + i, rows)
        .track_scroll(this.scroll).flex_1().w_full()
        .on_item_click((key, cx) => { this.clicked = key; globalThis.lastClicked = key; cx.notify(); }))
      .child(V.div().h(20).px_2().child("Clicked: " + this.clicked));
  }
}

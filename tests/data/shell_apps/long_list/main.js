// Ten thousand 20-pixel rows in a vertical virtual list that fills the window; the list opens
// scrolled so that row 5000, drawn in the theme's primary colour, sits in the middle. A click on a
// row shows its key in the title row.
import { View, div } from 'vorn-kit';
import { VirtualListScrollHandle, h_flex, v_flex, v_virtual_list } from 'vorn-base';

/** What the tests read back, kept on the global object. @type {any} */
const shared = globalThis;
const COUNT = 10000;
export default class LongList extends View {
  init() {
    this.scroll = VirtualListScrollHandle.new();
    this.scroll.scroll_to_item(5000, "center");
    this.clicked = "none";
  }
  /** @param {import('vorn-kit').Context} cx */
  render(cx) {
    /** @param {number} i */
    const row = (i) => h_flex().h(20).px_2().bg(i === 5000 ? "primary" : "background")
      .text_color(i === 5000 ? "primary_foreground" : "foreground").child("Row " + i);
    /** @param {import('vorn-kit').ItemRange} range */
    const rows = (range) => {
      const out = [];
      for (let i = range.start; i < range.end; i++) out.push(row(i));
      return out;
    };
    return v_flex().size_full().bg("background")
      .child(v_virtual_list("rows", COUNT, 20, (i) => "row-" + i, rows)
        .track_scroll(this.scroll).flex_1().w_full()
        .on_item_click((key, cx) => { this.clicked = key; shared.lastClicked = key; cx.notify(); }))
      .child(div().h(20).px_2().child("Clicked: " + this.clicked));
  }
}
